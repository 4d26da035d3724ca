#!/usr/bin/env bash
# Fetches the current Debian kernel for the guest without installing it: the
# linux-image package that linux-image-amd64 depends on today is downloaded
# with `apt-get download` and only the kernel, its config and the modules the
# guest loads are taken out of it. The XZ-packed bzImage is unpacked into an
# ELF vmlinux, which QEMU boots through its PVH entry: decompressing XZ inside
# an emulated CPU costs seconds.
#
#   fetch-kernel.sh CACHE_DIR   prints the folder that holds vmlinux (or
#                               vmlinuz), config, version and modules/*.ko
# A kernel already unpacked for the same package (by this same script) is
# used again.
set -euo pipefail

cache=${1:?usage: fetch-kernel.sh CACHE_DIR}
mkdir -p "$cache/debs"
cache=$(cd "$cache" && pwd)

resolve() {
  apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ { print $2; exit }'
}
pkg=${CORVANE_KERNEL_PACKAGE:-$(resolve)}
if [ -z "$pkg" ] && [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq >&2 || true
  pkg=$(resolve)
fi
[ -n "$pkg" ] || { echo "fetch-kernel: linux-image-amd64 resolves to no kernel package (apt-get update needed?)" >&2; exit 1; }

out=$cache/$pkg
manifest="$(basename "$0"): $(sha256sum "$0" | cut -c1-16)"
if [ -f "$out/version" ] && [ "$(cat "$out/manifest" 2>/dev/null)" = "$manifest" ]; then
  echo "$out"
  exit 0
fi

cd "$cache/debs"
if ! ls "${pkg}"_*.deb >/dev/null 2>&1; then
  echo "fetch-kernel: downloading $pkg" >&2
  timeout 300 apt-get download -q "$pkg" >&2 2>&1 | grep -v 'Download is performed unsandboxed' >&2 || true
fi
deb=$(ls -1 "${pkg}"_*.deb 2>/dev/null | tail -1 || true)
[ -n "$deb" ] || { echo "fetch-kernel: the download of $pkg failed" >&2; exit 1; }

kver=${pkg#linux-image-}
m=./lib/modules/$kver/kernel
# USB side of the guest: dummy_hcd is a host and a device controller in
# software, configfs + libcomposite + usb_f_hid make the HID gadget, usbhid
# binds it on the host side.
wanted=(
  "./boot/vmlinuz-$kver" "./boot/config-$kver"
  "$m/drivers/hid/hid.ko*" "$m/drivers/hid/uhid.ko*" "$m/drivers/hid/hid-generic.ko*"
  "$m/drivers/usb/common/usb-common.ko*" "$m/drivers/usb/core/usbcore.ko*"
  "$m/drivers/usb/gadget/udc/udc-core.ko*" "$m/drivers/usb/gadget/udc/dummy_hcd.ko*"
  "$m/fs/configfs/configfs.ko*" "$m/drivers/usb/gadget/libcomposite.ko*"
  "$m/drivers/usb/gadget/function/usb_f_hid.ko*" "$m/drivers/usb/gadget/function/usb_f_ss_lb.ko*"
  "$m/drivers/hid/usbhid/usbhid.ko*"
  # The headset's sound card: f_uac2 (with u_audio) makes a USB sound card,
  # snd-usb-audio binds it on the host side; the rest is what they depend on.
  # dummy_hcd has no isochronous endpoints, so this gadget sits on USB/IP's
  # virtual device controller, linked to its virtual host controller.
  "$m/sound/soundcore.ko*" "$m/sound/core/snd.ko*" "$m/sound/core/snd-timer.ko*" "$m/sound/core/snd-pcm.ko*"
  "$m/sound/core/snd-hwdep.ko*" "$m/sound/core/snd-seq-device.ko*" "$m/sound/core/snd-rawmidi.ko*"
  "$m/drivers/media/mc/mc.ko*" "$m/sound/usb/snd-usbmidi-lib.ko*" "$m/sound/usb/snd-usb-audio.ko*"
  "$m/drivers/usb/gadget/function/u_audio.ko*" "$m/drivers/usb/gadget/function/usb_f_uac2.ko*"
  "$m/drivers/usb/usbip/usbip-core.ko*" "$m/drivers/usb/usbip/vhci-hcd.ko*" "$m/drivers/usb/usbip/usbip-vudc.ko*"
)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Members that a kernel builds in are missing from the package; tar names them
# and goes on, and the required ones are checked below.
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$tmp" --wildcards "${wanted[@]}" 2>/dev/null || true
[ -f "$tmp/boot/vmlinuz-$kver" ] || { echo "fetch-kernel: $deb holds no vmlinuz-$kver" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out/modules"
cp "$tmp/boot/vmlinuz-$kver" "$out/vmlinuz"
cp "$tmp/boot/config-$kver" "$out/config"
find "$tmp/lib" -name '*.ko*' -exec cp {} "$out/modules/" \; 2>/dev/null || true
for f in "$out"/modules/*.ko.xz; do [ -e "$f" ] && xz -d "$f"; done
for f in "$out"/modules/*.ko.zst; do
  [ -e "$f" ] && { echo "fetch-kernel: zstd-packed modules are not handled" >&2; exit 1; }
done

# The payload of a bzImage starts at the XZ stream magic; with PVH the ELF
# inside boots without the real-mode setup and without in-guest decompression.
if grep -q '^CONFIG_PVH=y' "$out/config" && grep -q '^CONFIG_KERNEL_XZ=y' "$out/config"; then
  offset=$(perl -0777 -ne 'print index($_, "\xFD7zXZ\x00")' "$out/vmlinuz")
  if [ "$offset" -ge 0 ]; then
    tail -c +$((offset + 1)) "$out/vmlinuz" | xz -dc --single-stream >"$out/vmlinux" 2>/dev/null || true
    head -c 4 "$out/vmlinux" | grep -q ELF || rm -f "$out/vmlinux"
  fi
fi
echo "$kver" >"$out/version"
echo "$manifest" >"$out/manifest"
# Only the unpacked files are kept; a new kernel package is downloaded anew.
rm -f "$deb"
for old in "$cache"/linux-image-*; do [ "$old" = "$out" ] || rm -rf "$old"; done
echo "$out"
