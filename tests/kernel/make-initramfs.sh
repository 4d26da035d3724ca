#!/usr/bin/env bash
# Packs the guest's initramfs: a static busybox, /init, the kernel modules,
# the shipped data folder (as /usr/share/corvane/DefaultData), alsa-lib's
# configuration and the given programs with the shared libraries they load.
#
#   make-initramfs.sh OUT.cpio.gz KERNEL_DIR INIT DATA_DIR PROGRAM...
set -euo pipefail

out=$1 kernel=$2 init=$3 data=$4
shift 4
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{bin,dev,proc,sys,tmp,run,etc,lib/modules,lib/x86_64-linux-gnu,lib64}
# The guest runs programs as a user too: the tree must be open to everyone.
chmod 755 "$root"
chmod 1777 "$root/tmp"

busybox=$(command -v busybox || true)
[ -n "$busybox" ] || { echo "make-initramfs: busybox is not installed (busybox-static)" >&2; exit 1; }
if readelf -l "$busybox" | grep -q 'program interpreter'; then
  echo "make-initramfs: $busybox is not static (install busybox-static)" >&2
  exit 1
fi
cp "$busybox" "$root/bin/busybox"
ln -s busybox "$root/bin/sh"
cp "$init" "$root/init"
chmod 755 "$root/init"
cp "$kernel"/modules/*.ko "$root/lib/modules/"
mkdir -p "$root/usr/share/corvane"
cp -r "$data" "$root/usr/share/corvane/DefaultData"
# alsa-lib reads its configuration there before it opens a card's mixer.
[ -d /usr/share/alsa ] && cp -r /usr/share/alsa "$root/usr/share/alsa"

copy_library() {
  local lib=$1
  case "$lib" in
    */ld-linux-x86-64.so.2) cp -L "$lib" "$root/lib64/ld-linux-x86-64.so.2" ;;
    *) cp -L "$lib" "$root/lib/x86_64-linux-gnu/$(basename "$lib")" ;;
  esac
}
for program in "$@"; do
  [ -x "$program" ] || { echo "make-initramfs: no program $program" >&2; exit 1; }
  strip --strip-debug -o "$root/bin/$(basename "$program")" "$program"
  if readelf -l "$program" | grep -q 'program interpreter'; then
    for lib in $(ldd "$program" | awk '/=> \// { print $3 } /^[ \t]*\// { print $1 }'); do
      copy_library "$lib"
    done
  fi
done

(cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null) | gzip -1 >"$out"
echo "initramfs: $(du -sh --apparent-size "$root" | cut -f1) unpacked, $(($(stat -c %s "$out") / 1024)) KiB packed"
