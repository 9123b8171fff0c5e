#!/usr/bin/env bash
# Takes docs/screenshot.png: the window after a full non-stop search of the
# "6x10 rectangle", on a virtual display. Needs the normal build.
#
# usage: scripts/screenshot.sh [OUTPUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshot.png}

if [ -z "${QUINTARO_SHOT_UNDER_X:-}" ]; then
  export QUINTARO_SHOT_UNDER_X=1
  exec xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1280x1024x24" "$0" "$out"
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb
"${QUINTARO_BUILD:-$root/build}/quintaro" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT

# until SECONDS COMMAND...: repeats COMMAND until it succeeds.
until_ok() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || { echo "timed out: $*" >&2; exit 1; }
    sleep 0.2
  done
}
titled() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

until_ok 30 titled "5x12 rectangle"
main=$(xdotool search --onlyvisible --name '^5x12 rectangle$' | head -1)
# Into the board list's text field, then one entry down: "6x10 rectangle".
xdotool mousemove --window "$main" 150 23 click 1
xdotool key Down
until_ok 10 titled "6x10 rectangle"
# "Non-stop processing", then "Start"; the mouse leaves the buttons.
xdotool mousemove --window "$main" 320 35 click 1
xdotool mousemove --window "$main" 117 84 click 1
xdotool mousemove --window "$main" 430 300
# The "Ready" box, answered with Enter.
box=
find_box() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$w" != "$main" ] && xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && box=$w && return 0
  done
  return 1
}
until_ok 600 find_box
box_gone() { ! xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$box"; }
xdotool windowfocus "$box"
xdotool key Return
until_ok 10 box_gone

mkdir -p "$(dirname "$out")"
import -silent -window "$main" -strip "$out"
echo "$out"
