#!/usr/bin/env bash
# The installed program end to end: installs the build into a scratch prefix,
# starts games/quintaro on a virtual X display and drives it with real mouse and
# key events. It checks the empty "5x12 rectangle" at start-up, ticks
# "Non-stop processing", presses "Start", answers "Ready", looks for the new
# solution label and picture; then searches again without non-stop
# processing, asks the main window to close while the solution dialog waits,
# presses the dialog's Stop and answers "Ready"; closes the window and expects
# exit status 0. Then starts it as "quintaro board.quintaro", looks for
# that board, opens "Solve it yourself" by Alt+Y and lays the I there. Then
# twice under a window manager (openbox), at scale 1 and at
# QT_SCALE_FACTOR=2: every window whole on the screen, the main window and
# the editor at their usual outer sizes (the editor at every opening), the
# solution dialog in one place with Enter going on to the next solution even
# after its Stop was clicked in the search before, and "Ready" over the main
# window.
#
# usage: window_e2e.sh CMAKE BUILD_DIR CLOSE_WINDOW
# CLOSE_WINDOW is the helper that sends a window manager's close request.
set -euo pipefail

# The screen on which the windows were tried as a new user meets them.
ScreenW=1600 ScreenH=1200

if [ -z "${QUINTARO_E2E_UNDER_X:-}" ]; then
  missing=()
  for tool in xvfb-run xauth xdotool xdpyinfo xwininfo xprop import convert openbox; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL: ${missing[*]} not found (scripts/setup.sh installs them)" >&2
    exit 1
  fi
  # A random first display number keeps tests started at the same moment
  # from racing for the same free display. Now and then the virtual server
  # still loses such a race and never answers; the run then ends with
  # NoDisplay and is tried again on another display.
  export QUINTARO_E2E_UNDER_X=1
  # The run under X leaves this file when it lost its display; xvfb-run's own
  # exit status cannot be trusted to pass that on.
  export QUINTARO_E2E_LOST=$(mktemp -u)
  for attempt in 1 2 3; do
    status=0
    xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 ${ScreenW}x${ScreenH}x24" "$0" "$@" || status=$?
    if [ ! -e "$QUINTARO_E2E_LOST" ]; then exit "$status"; fi
    rm -f "$QUINTARO_E2E_LOST"
    echo "the virtual display was lost (attempt $attempt); trying another" >&2
  done
  echo "FAIL: no virtual display could be started" >&2
  exit 1
fi

# 75: the display never answered (see above).
NoDisplay=75
for _ in $(seq 50); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { touch "$QUINTARO_E2E_LOST"; exit $NoDisplay; }

cmake=$1 build=$2 close_window=$3
work=$(mktemp -d)
pid=
cleanup() {
  if running; then kill "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The program is running and not yet a zombie (kill -0 succeeds on those).
running() {
  local state
  [ -n "$pid" ] && state=$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null) && [ "$state" != Z ]
}

fail() {
  # Lost the virtual display before the window came up: not the program's
  # fault, so the outer loop tries again on another display.
  if [ -z "${main:-}" ] && grep -qs "could not connect to display" "$work/log"; then
    echo "the program could not reach the virtual display" >&2
    touch "$QUINTARO_E2E_LOST"
    exit $NoDisplay
  fi
  echo "FAIL: $*" >&2
  if [ -f "$work/shot.png" ]; then
    cp "$work/shot.png" "$build/window_e2e-failure.png"
    echo "last screenshot: $build/window_e2e-failure.png" >&2
  fi
  if [ -s "$work/log" ]; then
    echo "quintaro's output:" >&2
    cat "$work/log" >&2
  fi
  exit 1
}

# wait_for SECONDS COMMAND...: repeats COMMAND until it succeeds; false when
# the time is up. Fails at once if the program has ended.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    running || fail "quintaro ended unexpectedly"
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

shot() { import -silent -window "$main" "$work/shot.png"; }

# pixels X,Y...: the colours of the last screenshot at those points of the
# window, as hex RGB, one line.
pixels() {
  local format="" point
  for point in "$@"; do format+="%[hex:u.p{$point}] "; done
  convert "$work/shot.png" -format "${format% }" info:
}

# at LEFT TOP X,Y...: the points X,Y of a picture at (LEFT, TOP).
at() {
  local left=$1 top=$2 point
  shift 2
  for point in "$@"; do echo "$((left + ${point%,*})),$((top + ${point#*,}))"; done
}

# The empty 5 x 12 picture at (LEFT, TOP): 102 x 242 pixels, a one-pixel black
# frame, white inside with no line between squares, and the window's own
# background just outside the frame.
empty_picture_ok() {
  local left=$1 top=$2 frame inside outside
  frame=$(pixels $(at "$left" "$top" 0,0 101,0 0,241 101,241 50,0 0,120 101,120 50,241))
  inside=$(pixels $(at "$left" "$top" 1,1 100,1 1,240 100,240 20,20 40,120 60,140 80,220))
  outside=$(pixels $(at "$left" "$top" -1,-1 102,120 50,242))
  [ "$frame" = "$(echo 000000{,,,,,,,})" ] &&
    [ "$inside" = "$(echo FFFFFF{,,,,,,,})" ] &&
    [[ ! "$outside" =~ 000000|FFFFFF ]]
}

# The live picture and the solution picture, where the window puts them for
# a 5 x 12 board.
start_screen_ok() { shot && empty_picture_ok 32 116 && empty_picture_ok 174 116; }

# An empty picture of W x H pixels at (LEFT, TOP), like empty_picture_ok.
empty_sized_ok() {
  local left=$1 top=$2 w=$3 h=$4 frame inside outside
  frame=$(pixels $(at "$left" "$top" 0,0 $((w - 1)),0 0,$((h - 1)) $((w - 1)),$((h - 1))))
  inside=$(pixels $(at "$left" "$top" 1,1 $((w - 2)),1 1,$((h - 2)) $((w - 2)),$((h - 2)) 20,20 $((w / 2)),$((h / 2))))
  outside=$(pixels $(at "$left" "$top" -1,-1 "$w,$((h / 2))" "$((w / 2)),$h"))
  [ "$frame" = "$(echo 000000{,,,})" ] &&
    [ "$inside" = "$(echo FFFFFF{,,,,,})" ] &&
    [[ ! "$outside" =~ 000000|FFFFFF ]]
}

# The solution label, 161 x 22 pixels at (232, 87), as a checksum.
label_sum() { convert "$work/shot.png" -crop 161x22+232+87 +repage rgb:- | md5sum; }

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/games/quintaro" ] || fail "the install put no games/quintaro into the prefix"

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The user's board folder and settings of a scratch user.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
"$work/prefix/games/quintaro" >"$work/log" 2>&1 &
pid=$!

# The program's mapped top-level windows. xdotool's own --pid filter also
# lets through windows that carry no process id at all, such as the root.
windows() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$(xdotool getwindowpid "$w" 2>/dev/null)" = "$pid" ] && echo "$w"
  done
  return 0
}

main=
# Closes the main window: the program must end within 30 s, with status 0.
# $1 names the run in the failure messages.
close_and_wait_exit() {
  "$close_window" "$main"
  local deadline=$((SECONDS + 30)) status=0
  while running; do
    [ $SECONDS -lt $deadline ] || fail "$1 did not end within 30 s of closing its window"
    sleep 0.2
  done
  wait "$pid" || status=$?
  pid=
  [ $status -eq 0 ] || fail "exit status $status after closing the window of $1"
}

find_main() { main=$(windows | head -1) && [ -n "$main" ]; }
wait_for 30 find_main || fail "no window appeared"
title=$(xdotool getwindowname "$main")
[ "$title" = "5x12 rectangle" ] || fail "the window's title is '$title', not '5x12 rectangle'"

wait_for 20 start_screen_ok ||
  fail "no empty 5x12 pictures at (32, 116) and (174, 116); top-left corners, frame and inside:" \
    "$(pixels $(at 32 116 0,0 1,1)), $(pixels $(at 174 116 0,0 1,1))"
label_before=$(label_sum)

# "Non-stop processing" at (280, 27), 137 x 17; "Start" at (93, 64), 49 x 41.
xdotool mousemove --window "$main" 320 35 click 1
xdotool mousemove --window "$main" 117 84 click 1
# Away from the buttons, so that nothing stays under the mouse.
xdotool mousemove --window "$main" 400 420

# The modal box at the end of the search. The solution dialog instead means
# the non-stop box did not get ticked.
box=
find_box() {
  local w type
  for w in $(windows); do
    [ "$w" != "$main" ] || continue
    type=$(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
    [[ "$type" == *_NET_WM_WINDOW_TYPE_DIALOG* ]] || continue
    box=$w
    return 0
  done
  return 1
}
wait_for 120 find_box || fail "no message box within 120 s of pressing Start"
[ "$(xdotool getwindowname "$box")" != "Solution!" ] ||
  fail "the solution dialog opened: the click did not tick \"Non-stop processing\""

# answer_box: presses Enter in the box found last. No window manager gives
# the box the keyboard, so the test does.
box_gone() { ! windows | grep -qx "$box"; }
answer_box() {
  local _
  for _ in 1 2 3 4 5; do
    xdotool windowfocus "$box" 2>/dev/null || true
    xdotool key Return
    wait_for 3 box_gone && return 0
  done
  fail "Enter did not close the \"Ready\" box"
}
answer_box

shot
[ "$(label_sum)" != "$label_before" ] || fail "the solution label at (232, 87) did not change"
corner=$(pixels 184,126)
[ "$corner" != FFFFFF ] || fail "no solution on the solution picture: its first square is still white"

# A second search, without non-stop processing: the solution dialog waits.
# A request to close the main window meanwhile is refused while the modal
# dialog is up; the dialog's Stop (105, 64), 65 x 33, then ends the search
# with "Ready", which a window about to close would not show, and the
# program goes on.
xdotool mousemove --window "$main" 320 35 click 1
xdotool mousemove --window "$main" 117 84 click 1
xdotool mousemove --window "$main" 400 420
dialog=
find_dialog() {
  local w
  for w in $(windows); do
    [ "$(xdotool getwindowname "$w")" = "Solution!" ] || continue
    dialog=$w
    return 0
  done
  return 1
}
wait_for 60 find_dialog || fail "no \"Solution!\" dialog within 60 s of pressing Start again"
"$close_window" "$main"
xdotool mousemove --window "$dialog" 137 80 click 1
find_ready() { find_box && [ "$(xdotool getwindowname "$box")" != "Solution!" ]; }
wait_for 30 find_ready ||
  fail "no \"Ready\" after closing the window behind the solution dialog and pressing the dialog's Stop"
answer_box
running || fail "the program ended after the dialog's Stop"

close_and_wait_exit "the program"

# A board file on the command line, as the desktop passes one: the window
# opens on that board, named after the file, with its pictures of 6 x 10
# squares (122 x 202 pixels) side by side.
printf '......\n%.0s' $(seq 10) >"$work/board.quintaro"
"$work/prefix/games/quintaro" "$work/board.quintaro" >"$work/log" 2>&1 &
pid=$!
main=
wait_for 30 find_main || fail "no window appeared for quintaro board.quintaro"
board_screen_ok() { shot && empty_sized_ok 32 116 122 202 && empty_sized_ok 194 116 122 202; }
wait_for 20 board_screen_ok ||
  fail "no empty 6x10 pictures at (32, 116) and (194, 116) for board.quintaro; top-left corners:" \
    "$(pixels $(at 32 116 0,0 1,1)), $(pixels $(at 194 116 0,0 1,1))"
title=$(xdotool getwindowname "$main")
[ "$title" = "board" ] || fail "the window's title is '$title', not 'board', for board.quintaro"
# "Solve it yourself" by its key, Alt+Y; the letter I lays the I at the top
# left corner: more of its purple on the window than in the tray alone.
xdotool windowfocus --sync "$main" && xdotool key alt+y
find_play() { play=$(windows | while read -r w; do
  [[ "$(xdotool getwindowname "$w")" == "Solve it yourself"* ]] && echo "$w"; done | head -1) && [ -n "$play" ]; }
wait_for 20 find_play || fail "no \"Solve it yourself\" window after Alt+Y"
purple() { import -silent -window "$play" "$work/play.png" &&
  convert "$work/play.png" -fill black +opaque "#800080" -fill white -opaque "#800080" -format "%[fx:int(mean*w*h)]" info:; }
sleep 1; before=$(purple)
xdotool windowfocus --sync "$play" && xdotool key i Return
laid() { [ "$(purple)" -gt $((before * 3)) ]; }
wait_for 10 laid || fail "the I was not laid in the play window ($before purple pixels before, $(purple) after)"
close_and_wait_exit "quintaro board.quintaro"

# ---------------------------------------------------------------- under a window manager

# frame WINDOW: the window's outer rectangle, frame included, as "X Y W H" in
# pixels of the screen; false until the window manager has framed it.
frame() {
  local info extents l r t b x y w h
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r l r t b <<<"$extents"
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# near A B TOLERANCE: the numbers differ by at most TOLERANCE.
near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }

# expect_frame WHAT WINDOW X Y W H: the window's frame there, give or take a
# pixel at scale 2, where sizes of odd pixels are rounded; "-" for X Y
# skips the place. The frame lies whole on the screen in any case.
expect_frame() {
  local what=$1 w=$2 x=$3 y=$4 width=$5 height=$6 fx fy fw fh tol=$((scale - 1)) got
  got=$(frame "$w") || fail "$what has no frame from the window manager"
  read -r fx fy fw fh <<<"$got"
  { near "$fw" "$width" $((2 * tol)) && near "$fh" "$height" $((2 * tol)); } ||
    fail "$what at scale $scale is ${fw}x${fh} with its frame, not ${width}x${height}"
  if [ "$x" != - ]; then
    { near "$fx" "$x" $((2 * tol)) && near "$fy" "$y" $((2 * tol)); } ||
      fail "$what at scale $scale is at ($fx, $fy), not ($x, $y)"
  fi
  [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le $ScreenW ] && [ $((fy + fh)) -le $ScreenH ] ||
    fail "$what at scale $scale is not whole on the screen: ${fw}x${fh} at ($fx, $fy)"
}

centre() { local x y w h; read -r x y w h <<<"$(frame "$1")"; echo "$((x + w / 2)) $((y + h / 2))"; }

wm=
cleanup_wm() {
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; fi
  wm=
}
trap 'cleanup_wm; cleanup' EXIT
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# Up to 20 s: with the other tests running beside it, openbox has once
# taken longer than 5 s to take over the screen.
for _ in $(seq 200); do wm_running && break; sleep 0.1; done
wm_running || fail "openbox did not start"

# The window manager lists the windows it manages: far fewer to look through
# than every window on the display, frames included.
windows() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ,); do
    [ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null | sed -n 's/.* = //p')" = "$pid" ] && echo "$w"
  done
  return 0
}

for scale in 1 2; do
  QT_SCALE_FACTOR=$scale "$work/prefix/games/quintaro" >"$work/log" 2>&1 &
  pid=$!
  main=
  wait_for 30 find_main || fail "no window appeared under openbox at scale $scale"
  framed() { frame "$main" >/dev/null; }
  wait_for 10 framed || fail "openbox framed no window at scale $scale"
  expect_frame "the main window" "$main" $((197 * scale)) $((128 * scale)) $((440 * scale)) $((398 * scale))

  # The editor, at its usual place where the screen has room for it, else
  # moved in; the same at its second opening. Esc closes it.
  ex=$((216 * scale)) ey=$((123 * scale)) ew=$((661 * scale)) eh=$((513 * scale))
  [ $((ex + ew)) -le $ScreenW ] || ex=$((ScreenW - ew))
  [ $((ey + eh)) -le $ScreenH ] || ey=$((ScreenH - eh))
  for opening in 1 2; do
    xdotool mousemove --window "$main" $((60 * scale)) $((84 * scale)) click 1
    editor=
    find_editor() {
      local w
      for w in $(windows); do [ "$(xdotool getwindowname "$w")" = "Edit puzzle" ] && editor=$w && return 0; done
      return 1
    }
    wait_for 20 find_editor || fail "no editor at scale $scale, opening $opening"
    editor_framed() { frame "$editor" >/dev/null && [ "$(frame "$editor" | cut -d' ' -f3)" -ge $((ew - 2)) ]; }
    wait_for 10 editor_framed || true
    expect_frame "the editor (opening $opening)" "$editor" $ex $ey $ew $eh
    xdotool windowfocus "$editor" 2>/dev/null || true
    xdotool key Escape
    editor_gone() { ! windows | grep -qx "$editor"; }
    wait_for 10 editor_gone || fail "Esc did not close the editor at scale $scale"
  done

  # A search stopped in the solution dialog by a click on its Stop, then
  # "Ready" over the main window.
  xdotool mousemove --window "$main" $((117 * scale)) $((84 * scale)) click 1
  dialog=
  wait_for 60 find_dialog || fail "no \"Solution!\" dialog at scale $scale"
  dialog_framed() { frame "$dialog" >/dev/null; }
  wait_for 10 dialog_framed || fail "the solution dialog has no frame at scale $scale"
  first_place=$(frame "$dialog")
  read -r mx my <<<"$(centre "$main")"
  read -r dx dy <<<"$(centre "$dialog")"
  { near "$dx" "$mx" $((2 * scale)) && near "$dy" "$my" $((2 * scale)); } ||
    fail "the solution dialog at scale $scale is centred at ($dx, $dy), the main window at ($mx, $my)"
  xdotool mousemove --window "$dialog" $((137 * scale)) $((80 * scale)) click 1
  wait_for 30 find_ready || fail "no \"Ready\" after the dialog's Stop at scale $scale"
  box_framed() { frame "$box" >/dev/null; }
  wait_for 10 box_framed || fail "\"Ready\" has no frame at scale $scale"
  read -r bx by <<<"$(centre "$box")"
  { near "$bx" "$mx" $((30 * scale)) && near "$by" "$my" $((30 * scale)); } ||
    fail "\"Ready\" at scale $scale is centred at ($bx, $by), not over the main window, centred at ($mx, $my)"
  answer_box

  # The next search: the dialog in the same place, with Next at the keyboard
  # although Stop was clicked last time: Enter brings the next solution's
  # dialog, not "Ready".
  xdotool mousemove --window "$main" $((117 * scale)) $((84 * scale)) click 1
  wait_for 60 find_dialog || fail "no \"Solution!\" dialog in the second search at scale $scale"
  wait_for 10 dialog_framed || fail "the solution dialog has no frame at scale $scale"
  read -r fx fy _ _ <<<"$first_place"
  read -r gx gy _ _ <<<"$(frame "$dialog")"
  { near "$gx" "$fx" $((scale - 1)) && near "$gy" "$fy" $((scale - 1)); } ||
    fail "the solution dialog moved from ($fx, $fy) to ($gx, $gy) at scale $scale"
  xdotool windowfocus "$dialog" 2>/dev/null || true
  xdotool key Return
  sleep 1
  ! find_ready || fail "Enter in the solution dialog ended the search at scale $scale: the focus was on Stop"
  wait_for 10 find_dialog || fail "no dialog for the second solution after Enter at scale $scale"
  wait_for 10 dialog_framed || true
  xdotool mousemove --window "$dialog" $((137 * scale)) $((80 * scale)) click 1
  wait_for 30 find_ready || fail "no \"Ready\" after the second search at scale $scale"
  answer_box
  close_and_wait_exit "the program under openbox at scale $scale"
done

echo "window end to end: start-up picture, non-stop search, Ready, new solution," \
# exit status 0. Then starts it as "quintaro board.quintaro", looks for
# that board, opens "Solve it yourself" by Alt+Y and lays the I there. Then
# twice under a window manager (openbox), at scale 1 and at
# QT_SCALE_FACTOR=2: every window whole on the screen, the main window and
# the editor at their usual outer sizes (the editor at every opening), the
# solution dialog in one place with Enter going on to the next solution even
# after its Stop was clicked in the search before, and "Ready" over the main
# window.
