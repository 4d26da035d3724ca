#!/bin/sh
# PID 1 of the test guest. Serves the simulated devices to the kernel, first
# through uhid, then as USB gadgets on dummy_hcd (when the modules are there,
# with the headset's sound card as a USB audio gadget beside them), and runs
# corvane-ctl, the backend test program and the link benchmark against them. Every case prints "corvane-guest: PASS <name>",
# "corvane-guest: FAIL <name>" or "corvane-guest: SKIP <name> (why)"; the
# last lines are the skipped cases, the tally and "corvane-guest: RESULT
# PASS" or "... RESULT FAIL". A part the kernel lacks modules for is skipped,
# naming them; in CI (corvane.ci=1) it fails instead.
export PATH=/bin
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sysfs /sys
/bin/busybox mount -t devtmpfs devtmpfs /dev
/bin/busybox --install -s /bin
now() { cut -d' ' -f1 /proc/uptime; }
mkdir -p /tmp /run /etc /home/player
echo "corvane-guest: START kernel $(uname -r), uptime $(now) s"

# A user without access to the devices' nodes, as on a desktop without the udev rule.
echo 'root:x:0:0:root:/root:/bin/sh' >/etc/passwd
echo 'player:x:1000:1000:player:/home/player:/bin/sh' >>/etc/passwd
echo 'root:x:0:' >/etc/group
echo 'player:x:1000:' >>/etc/group
chown 1000:1000 /home/player
export HOME=/root
# The device objects read the shipped defaults and keep profiles in a data folder.
export CORVANE_DEFAULT_DATA=/usr/share/corvane/DefaultData CORVANE_DATA_HOME=/tmp/corvane-data

RESULTS=/tmp/results
: >"$RESULTS"
arg() { sed -n "s/.*corvane\.$1=\([^ ]*\).*/\1/p" /proc/cmdline; }

pass() { echo "corvane-guest: PASS $1 [$(now) s]" | tee -a "$RESULTS"; }
fail() { echo "corvane-guest: FAIL $1 [$(now) s]" | tee -a "$RESULTS"; }
skip() { echo "corvane-guest: SKIP $1 [$(now) s]" | tee -a "$RESULTS"; }
# cannot_run NAME WHY: a part this kernel cannot run; a failure in CI.
cannot_run() {
  if [ "$(arg ci)" = 1 ]; then fail "$1 ($2; CI needs it)"; else skip "$1 ($2)"; fi
}
# have_modules MODULE...: all of them are in the initramfs; LACKING names the others.
have_modules() {
  LACKING=
  for m in "$@"; do [ -e "/lib/modules/$m.ko" ] || LACKING="$LACKING $m"; done
  [ -z "$LACKING" ]
}
# check NAME CMD...: CMD must succeed.
check() {
  name=$1; shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}
# expect NAME STATUS REGEX CMD...: CMD exits with STATUS and prints a line matching REGEX.
expect() {
  name=$1; want=$2; regex=$3; shift 3
  out=$("$@" 2>&1); got=$?
  if [ "$got" = "$want" ] && printf '%s\n' "$out" | grep -qE -- "$regex"; then
    pass "$name"
  else
    fail "$name"
    echo "  command: $*"; echo "  exit status $got, wanted $want; no line matched: $regex"
    printf '%s\n' "$out" | sed 's/^/  | /'
  fi
}
load() { for m in "$@"; do insmod "/lib/modules/$m.ko" || return 1; done; }
sim() { corvane-simdev send "$@" >/tmp/sim.out || { cat /tmp/sim.out; return 1; }; }
as_player() { su player -c "$*"; }

# plug T DEVICE LINK: plugs and remembers the node in NODE_<DEVICE>_<LINK>.
plug() {
  reply=$(corvane-simdev send plug "$2" "$3")
  case "$reply" in
    "ok /dev/hidraw"*) eval "NODE_$2_$3=${reply#ok }"; pass "$1/plug $2 $3" ;;
    *) fail "$1/plug $2 $3"; echo "  $reply" ;;
  esac
}

# The supported rows of hid-list for one connection: command on collection 4,
# sync on 3, the keyboard and system collections unmarked.
hid_list_rows() {  # T DEVICE LINK PID
  node=$(eval echo "\$NODE_$2_$3")
  f="$node#vid_320f&pid_$4&mi_01&col0"
  out=$(corvane-ctl hid-list 2>&1)
  ok=1
  for row in "^ +320f $4 1 +1 +0001:0006 +$f""1$" "^ +320f $4 1 +2 +0001:0080 +$f""2$" \
             "^sync +320f $4 1 +3 +000c:0001 +$f""3$" "^command +320f $4 1 +4 +ff1c:0092 +$f""4$"; do
    printf '%s\n' "$out" | grep -qE -- "$row" || { ok=0; echo "  no row: $row"; }
  done
  if [ $ok = 1 ]; then pass "$1/hid-list $2 $3"; else fail "$1/hid-list $2 $3"; printf '%s\n' "$out" | sed 's/^/  | /'; fi
}

# run_ctl_cases T: corvane-ctl against every connection; T names the
# transport. At most four connections are plugged at once (a gadget limit).
run_ctl_cases() {
  t=$1
  for c in "keyboard cable" "keyboard receiver" "mouse cable" "mouse receiver"; do plug "$t" $c; done
  hid_list_rows "$t" keyboard cable 511b
  hid_list_rows "$t" keyboard receiver 511c
  hid_list_rows "$t" mouse cable 221c
  hid_list_rows "$t" mouse receiver 221d
  # With both connections there, the cable is used.
  expect "$t/info keyboard on its cable" 0 "^keyboard on its cable, $NODE_keyboard_cable#vid_320f&pid_511b&mi_01&col04$" corvane-ctl info --device keyboard
  expect "$t/info keyboard screen" 0 '^  screen +240 x 135$' corvane-ctl info --device keyboard
  expect "$t/info mouse on its cable" 0 "^mouse on its cable, $NODE_mouse_cable#vid_320f&pid_221c&mi_01&col04$" corvane-ctl info --device mouse
  expect "$t/info mouse sensor" 0 '^  sensor +0x3395$' corvane-ctl info --device mouse
  # Only a USB parent tells the device's version (bcdDevice).
  if [ "$t" = usb ]; then
    expect "$t/info keyboard version" 0 '^  firmware version +0x0204$' corvane-ctl info --device keyboard
    expect "$t/info mouse version" 0 '^  firmware version +0x0102$' corvane-ctl info --device mouse
  fi

  check "$t/unplug keyboard cable" sim unplug keyboard cable
  check "$t/unplug mouse cable" sim unplug mouse cable
  expect "$t/info keyboard on its receiver" 0 "^keyboard on its receiver, $NODE_keyboard_receiver#vid_320f&pid_511c&mi_01&col04$" corvane-ctl info --device keyboard
  expect "$t/info mouse on its receiver" 0 "^mouse on its receiver, $NODE_mouse_receiver#vid_320f&pid_221d&mi_01&col04$" corvane-ctl info --device mouse
  [ "$t" = usb ] && expect "$t/info mouse receiver version" 0 '^  firmware version +0x0101$' corvane-ctl info --device mouse
  check "$t/sleep keyboard" sim sleep keyboard
  expect "$t/info keyboard asleep behind its receiver" 4 'did not answer \(result -101\)' corvane-ctl info --device keyboard
  check "$t/wake keyboard" sim wake keyboard
  expect "$t/info keyboard awake again" 0 '^keyboard on its receiver' corvane-ctl info --device keyboard
  check "$t/unplug keyboard receiver" sim unplug keyboard receiver
  check "$t/unplug mouse receiver" sim unplug mouse receiver

  plug "$t" pad cable
  hid_list_rows "$t" pad cable 1004
  expect "$t/info pad" 0 "^mouse pad on its cable, $NODE_pad_cable#vid_320f&pid_1004&mi_01&col04$" corvane-ctl info --device pad
  expect "$t/hid-list as a user without access" 0 "^no-access +320f 1004 1 +4 " as_player corvane-ctl hid-list
  expect "$t/info as a user without access" 3 'may not open' as_player corvane-ctl info --device pad
  check "$t/unplug pad cable" sim unplug pad cable
  expect "$t/info without a keyboard" 2 'no keyboard is connected' corvane-ctl info --device keyboard
  expect "$t/hid-list without devices" 0 '^supported' corvane-ctl hid-list
}

# run_transport T [serve options]: the whole set of cases on one transport.
run_transport() {
  t=$1; shift
  corvane-simdev serve "$@" >/tmp/simdev-$t.log 2>&1 &
  simdev=$!
  if [ "$(arg ctl)" = 0 ]; then skip "$t/corvane-ctl cases (corvane.ctl=0)"; else run_ctl_cases "$t"; fi
  # corvane.filter=PATTERN runs only those cases of the test program.
  filter=$(arg filter)
  CORVANE_GUEST_TRANSPORT=$t corvane-guest-tests --gtest_filter="${filter:-*}" >/tmp/guest-$t.out 2>&1
  status=$?
  cat /tmp/guest-$t.out
  grep '^corvane-guest: \(PASS\|FAIL\|SKIP\) ' /tmp/guest-$t.out >>"$RESULTS"
  # A test program that dies before it reports a case still fails the run.
  if [ $status = 0 ]; then pass "$t/corvane-guest-tests exit status"; else fail "$t/corvane-guest-tests exit status $status"; fi
  # Reported, not judged: the guest's CPU is emulated.
  check "$t/link benchmark runs" corvane-guest-bench --benchmark_min_time=0.3 --benchmark_color=false
  sim quit
  wait $simdev
  echo "corvane-guest: $t part done, uptime $(now) s"
  sed 's/^/  simdev: /' /tmp/simdev-$t.log
}

# The headset's own sound card: a UAC2 function with the headset's USB
# identifiers. dummy_hcd offers no isochronous endpoints, so it sits on
# USB/IP's virtual device controller (usbip-vudc); the headset test links that
# to the virtual host controller (vhci-hcd), where snd-usb-audio binds it.
# What the gadget plays (p_) is what the host captures: the headset's
# microphone, with its volume and mute; c_ is the host's playback side.
HEADSET_GADGET=/sys/kernel/config/usb_gadget/headset
HEADSET_UDC=usbip-vudc.0
SOUND_MODULES="soundcore snd snd-timer snd-pcm snd-hwdep snd-seq-device snd-rawmidi snd-usbmidi-lib mc snd-usb-audio u_audio usb_f_uac2 usbip-core vhci-hcd usbip-vudc"
# 0 made, 1 failed, 2 this kernel cannot make it (LACKING says what is missing).
make_headset_card() {
  have_modules $SOUND_MODULES || { LACKING=" module(s)$LACKING"; return 2; }
  load $SOUND_MODULES || return 1
  g=$HEADSET_GADGET; f=$g/functions/uac2.headset
  mkdir "$g" && mkdir "$g/configs/c.1" "$f" || return 1
  echo "  usb_f_uac2 attributes: $(ls "$f" | tr '\n' ' ')"
  for a in p_volume_present p_mute_present c_volume_present c_mute_present; do
    [ -e "$f/$a" ] || LACKING="$LACKING usb_f_uac2 attribute $a"
  done
  [ -z "$LACKING" ] || return 2
  for a in p_volume_present p_mute_present c_volume_present c_mute_present; do echo 1 >"$f/$a" || return 1; done
  echo 0x320f >"$g/idVendor" && echo 0x6533 >"$g/idProduct" && ln -s "$f" "$g/configs/c.1/" &&
    echo "$HEADSET_UDC" >"$g/UDC"
}
headset_card() {
  make_headset_card
  case $? in
    0) pass "usb/headset sound card made"
       export CORVANE_GUEST_HEADSET_UDC=$HEADSET_UDC ;;
    2) cannot_run "usb/headset sound card" "this kernel lacks$LACKING" ;;
    *) fail "usb/headset sound card made"; dmesg | tail -15 | sed 's/^/  kernel: /' ;;
  esac
}

if check "uhid/modules" load hid uhid hid-generic; then
  if [ "$(arg uhid)" = 0 ]; then skip "uhid (corvane.uhid=0)"; else run_transport uhid; fi
fi
USB_MODULES="usb-common usbcore udc-core configfs libcomposite usb_f_hid usb_f_ss_lb usbhid dummy_hcd"
if [ "$(arg usb)" = 0 ]; then
  skip "usb (corvane.usb=0)"
elif ! have_modules $USB_MODULES; then
  cannot_run "usb" "this kernel lacks module(s)$LACKING"
# One dummy_hcd instance, and so one USB port, per simulated connection.
elif load usb-common usbcore udc-core configfs libcomposite usb_f_hid usb_f_ss_lb usbhid && \
     insmod /lib/modules/dummy_hcd.ko num=5 && mount -t configfs none /sys/kernel/config; then
  pass "usb/modules"
  headset_card
  run_transport usb --usb
else
  fail "usb/modules"
fi

passed=$(grep -c '^corvane-guest: PASS' "$RESULTS")
failed=$(grep -c '^corvane-guest: FAIL' "$RESULTS")
skipped=$(grep -c '^corvane-guest: SKIP' "$RESULTS")
echo "corvane-guest: done, uptime $(now) s"
[ "$skipped" = 0 ] || { echo "skipped:"; grep '^corvane-guest: SKIP' "$RESULTS" | sed 's/^corvane-guest: SKIP /  /'; }
echo "$passed passed, $failed failed, $skipped skipped"
if [ "$failed" = 0 ] && [ "$passed" -gt 0 ]; then echo "corvane-guest: RESULT PASS"; else echo "corvane-guest: RESULT FAIL"; fi
poweroff -f
