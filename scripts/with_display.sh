#!/usr/bin/env bash
# Runs a command with an X display: the current one, or a fresh Xvfb with a status
# area (the desktop app's tray icon needs one) that is stopped afterwards.
#   scripts/with_display.sh COMMAND [ARG...]
set -uo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge top --align right --widthtype pixel --width 60 --height 24 >/dev/null 2>&1 &
tray_pid=$!
"$@"
status=$?
kill "$tray_pid" "$xvfb_pid" 2>/dev/null
wait "$tray_pid" "$xvfb_pid" 2>/dev/null
exit "$status"
