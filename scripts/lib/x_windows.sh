# Looks at the windows of an X display (DISPLAY), for the end-to-end tests:
# finding a window, its place with and without the window manager's frame,
# its states, and the menus that are open. Sourced (by x_session.sh).
# Window ids are given as xwininfo prints them (0x...).

# window_named CAPTION: prints the first window whose name is CAPTION
# exactly; fails while there is none.
window_named() {
  local id
  id=$(xwininfo -root -tree 2>/dev/null |
    awk -v name="\"$1\"" 'index($0, name) && !found {print $1; found = 1}') || true
  [ -n "$id" ] && echo "$id"
}

# wait_window_named SECONDS CAPTION: window_named once there is one within
# SECONDS; fails, saying so, when none came. It prints the window the wait
# found: looked for again, a window whose caption flashes (while an alarm
# rings) may show its other caption by then.
wait_window_named() {
  local id
  id=$(wait_until "$1" "a window named '$2'" window_named "$2") || return 1
  echo "$id"
}

# window_of_pid PID PATTERN: prints a window of the process PID (by its
# _NET_WM_PID) whose line in xwininfo's tree matches the awk PATTERN;
# fails while there is none.
window_of_pid() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk -v pat="$2" '$0 ~ pat {print $1}'); do
    [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | awk '{print $3}')" = "$1" ] &&
      { echo "$id"; return 0; }
  done
  return 1
}

# wait_window_of_pid SECONDS PID PATTERN: window_of_pid once there is one
# within SECONDS; fails, saying so, when none came.
wait_window_of_pid() {
  wait_until "$1" "a window of process $2 matching $3" window_of_pid "$2" "$3" >/dev/null ||
    return 1
  window_of_pid "$2" "$3"
}

# client_rect WINDOW: the window's own rectangle on the screen, "X Y W H".
client_rect() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x = $NF}
    /Absolute upper-left Y/ {y = $NF} /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF}
    END {print x, y, w, h}'
}

# frame_extents WINDOW: _NET_FRAME_EXTENTS as "LEFT RIGHT TOP BOTTOM",
# "0 0 0 0" while the window manager has set none.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //; s/,//g' |
    awk 'NF == 4 {print; next} {print "0 0 0 0"}'
}

# outer_rect WINDOW: the rectangle with the window manager's frame, as
# "X,Y WxH".
outer_rect() {
  local x y w h l r t b
  read -r x y w h < <(client_rect "$1")
  read -r l r t b < <(frame_extents "$1")
  echo "$((x - l)),$((y - t)) $((w + l + r))x$((h + t + b))"
}

# outer_is WINDOW "X,Y WxH": whether the outer rectangle is that.
outer_is() { [ "$(outer_rect "$1")" = "$2" ]; }

# viewable WINDOW: whether the window is mapped and shown.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# managed WINDOW: whether the window manager has taken the window (it has
# set WM_STATE, Normal or Iconic).
managed() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state:'; }

# framed WINDOW: whether the window manager has taken the window and
# published the frame it gave it (which an icon has too).
framed() { managed "$1" && xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= '; }

# shown_framed WINDOW: framed, and shown on the screen.
shown_framed() { framed "$1" && viewable "$1"; }

# iconic WINDOW: whether the window manager holds the window as an icon.
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# wait_settled SECONDS WINDOW: until the window is shown, framed, and its
# outer rectangle has not changed for a second: the window manager has
# done its part and the program its own after it. Fails, saying so, when
# that does not come within SECONDS.
wait_settled() {
  local deadline last="" now since=0
  deadline=$(($(now_ms) + $(seconds_to_ms "$1")))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    if shown_framed "$2"; then
      now=$(outer_rect "$2")
      if [ "$now" != "$last" ]; then
        last=$now
        since=$(now_ms)
      elif [ $(($(now_ms) - since)) -ge 1000 ]; then
        return 0
      fi
    else
      last=""
    fi
    sleep 0.1
  done
  echo "waited $1 s for window $2 to be framed and still: it did not come (last at ${last:-none})" >&2
  return 1
}

# has_state WINDOW STATE: whether _NET_WM_STATE holds _NET_WM_STATE_STATE.
has_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q "_NET_WM_STATE_$2\b"; }

# focused WINDOW: whether the window has the keyboard's focus.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ]; }

# menu_open: whether a program's menu is shown: a pop-up window (one the
# window manager does not frame) of a client, which names its class. The
# window type does not tell: Qt names a menu's only at its first showing.
menu_open() {
  local id info
  for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    case "$info" in *"Map State: IsViewable"*) ;; *) continue ;; esac
    case "$info" in *"Override Redirect State: yes"*) ;; *) continue ;; esac
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '= "' && return 0
  done
  return 1
}
no_menu_open() { ! menu_open; }

# painted WINDOW: whether the window shows a picture (more than two
# colours), not the empty window the server shows before the first paint.
painted() {
  local colours
  colours=$(import -window "$1" -format '%k' info: 2>/dev/null) || return 1
  [ "${colours:-0}" -gt 2 ]
}

# focus WINDOW: makes the window active and waits until it has the focus.
focus() {
  # xdotool's --sync waits without an end of its own.
  timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null ||
    timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null || true
  wait_until 10 "the focus on window $1" focused "$1"
}

# menu_keys OPEN PICK: the key that opens a menu (alt+s), then the one that
# picks its entry, each once what the last one did is on the screen: the
# menu shown, then closed again.
menu_keys() {
  xdotool key --clearmodifiers "$1"
  wait_until 10 "the menu that $1 opens" menu_open || return 1
  xdotool key "$2"
  wait_until 10 "the menu to close after $2" no_menu_open
}
