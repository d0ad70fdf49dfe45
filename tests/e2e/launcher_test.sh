#!/bin/sh
# The launcher (tools/launcher/horalux-launch.sh) on its own: that it fills a
# new working directory with the bundled designs, never overwrites a file the
# user already has, brings back a design the user lacks, starts the program
# in that directory with the arguments it was given, and refuses to start
# without a display. The program is a stub that writes down where and how it
# was started, so no display is needed. --help and --version are passed on
# at once, and --autostart on|off writes and removes the autostart entry.
#
# usage: launcher_test.sh LAUNCHER DESIGNS_DIR
set -eu

launcher=$1
designs=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/horalux-launcher-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The stub program: records its working directory and its arguments.
stub="$scratch/stub-horalux"
cat >"$stub" <<'EOF'
#!/bin/sh
pwd >"$STUB_RECORD"
for arg in "$@"; do echo "arg $arg" >>"$STUB_RECORD"; done
EOF
chmod +x "$stub"

count=$(find "$designs" -maxdepth 1 -name '*.clk' | wc -l)
[ "$count" -gt 0 ] || { echo "no designs in $designs" >&2; exit 1; }

run() {
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    HORALUX_PROGRAM="$stub" HORALUX_DESIGNS="$designs" STUB_RECORD="$scratch/record" "$@"
}

# A fresh working directory, some levels down, is made and seeded.
home="$scratch/data/horalux"
rm -f "$scratch/record"
run HORALUX_HOME="$home" sh "$launcher" station.clk --second
[ -f "$scratch/record" ] || fail "the program was not started"
[ "$(head -n 1 "$scratch/record")" = "$home" ] || fail "the program did not run in $home"
[ "$(sed -n 2p "$scratch/record")" = "arg station.clk" ] &&
  [ "$(sed -n 3p "$scratch/record")" = "arg --second" ] || fail "the arguments were not passed on"
for design in "$designs"/*.clk; do
  cmp -s "$design" "$home/$(basename "$design")" || fail "$(basename "$design") was not copied"
done

# The user's own files stay as they are; a design the user deleted comes back.
echo "my own design" >"$home/default.clk"
echo "settings" >"$home/horal.dat"
victim=$(basename "$(find "$designs" -maxdepth 1 -name '*.clk' ! -name default.clk | sort | head -n 1)")
rm -f "$home/$victim"
run HORALUX_HOME="$home" sh "$launcher"
[ "$(cat "$home/default.clk")" = "my own design" ] || fail "default.clk was overwritten"
[ "$(cat "$home/horal.dat")" = "settings" ] || fail "horal.dat was touched"
cmp -s "$designs/$victim" "$home/$victim" || fail "$victim did not come back"

# Without HORALUX_HOME the working directory is horalux in XDG_DATA_HOME.
rm -f "$scratch/record"
run XDG_DATA_HOME="$scratch/xdg" sh "$launcher"
[ "$(head -n 1 "$scratch/record" 2>/dev/null)" = "$scratch/xdg/horalux" ] ||
  fail "the working directory is not \$XDG_DATA_HOME/horalux"
[ -f "$scratch/xdg/horalux/default.clk" ] || fail "\$XDG_DATA_HOME/horalux was not seeded"

# Installed, the launcher finds the program beside it and the designs in
# share/horalux/clocks, without being told.
prefix="$scratch/prefix"
mkdir -p "$prefix/bin" "$prefix/share/horalux/clocks"
cp "$launcher" "$prefix/bin/horalux-launch"
cp "$stub" "$prefix/bin/horalux"
cp "$designs"/*.clk "$prefix/share/horalux/clocks/"
rm -f "$scratch/record"
env -u DISPLAY -u WAYLAND_DISPLAY -u HORALUX_PROGRAM -u HORALUX_DESIGNS QT_QPA_PLATFORM=offscreen \
  STUB_RECORD="$scratch/record" HORALUX_HOME="$scratch/installed-home" \
  sh "$prefix/bin/horalux-launch"
[ "$(head -n 1 "$scratch/record" 2>/dev/null)" = "$scratch/installed-home" ] ||
  fail "the installed launcher did not start the program beside it"
[ "$(find "$scratch/installed-home" -name '*.clk' | wc -l)" -eq "$count" ] ||
  fail "the installed launcher did not copy the installed designs"

# No display: a clear message, and the program is not started.
rm -f "$scratch/record"
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HORALUX_PROGRAM="$stub" \
  HORALUX_DESIGNS="$designs" HORALUX_HOME="$scratch/nodisplay" STUB_RECORD="$scratch/record" \
  sh "$launcher" 2>"$scratch/err"; then
  fail "the launcher succeeded without a display"
fi
grep -q "no display" "$scratch/err" || fail "no message about the missing display"
[ ! -f "$scratch/record" ] || fail "the program was started without a display"

# --help and --version reach the program at once: without a display, and
# without making or seeding a working directory.
for option in --help --version; do
  rm -f "$scratch/record"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HORALUX_PROGRAM="$stub" \
    HORALUX_DESIGNS="$designs" HORALUX_HOME="$scratch/asked" STUB_RECORD="$scratch/record" \
    sh "$launcher" "$option" >"$scratch/out" || fail "$option ended with status $?"
  [ "$(sed -n 2p "$scratch/record" 2>/dev/null)" = "arg $option" ] || fail "$option was not passed on"
  [ ! -e "$scratch/asked" ] || fail "$option made the working directory"
done
grep -q -- "--autostart on|off" "$scratch/out" && fail "--version printed the launcher's usage"
env -u DISPLAY HORALUX_PROGRAM="$stub" STUB_RECORD="$scratch/record" sh "$launcher" --help |
  grep -q -- "--autostart on|off" || fail "--help does not tell of --autostart"

# --autostart on writes the user's XDG autostart entry, naming this
# launcher; off removes it. A relative XDG_CONFIG_HOME is ignored.
launcher_path="$(cd "$(dirname "$launcher")" && pwd)/$(basename "$launcher")"
autostart_case() { # NAME XDG_CONFIG_HOME EXPECTED_DIRECTORY
  local_home="$scratch/user-$1"
  mkdir -p "$local_home"
  rm -f "$scratch/record"
  env -u DISPLAY HOME="$local_home" XDG_CONFIG_HOME="$2" HORALUX_PROGRAM="$stub" \
    STUB_RECORD="$scratch/record" sh "$launcher" --autostart on >/dev/null ||
    fail "$1: --autostart on failed"
  entry="$3/autostart/org.horalux.Horalux.desktop"
  [ -f "$entry" ] || { fail "$1: no entry at $entry"; return; }
  [ ! -f "$scratch/record" ] || fail "$1: --autostart started the program"
  grep -qxF "Exec=\"$launcher_path\"" "$entry" || fail "$1: the entry does not run the launcher: $(grep Exec "$entry")"
  grep -qx "Type=Application" "$entry" || fail "$1: the entry is no application"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "$1: the entry does not validate"
  else
    fail "desktop-file-validate is missing (desktop-file-utils)"
  fi
  env HOME="$local_home" XDG_CONFIG_HOME="$2" sh "$launcher" --autostart on >/dev/null
  [ "$(find "$3/autostart" -type f | wc -l)" -eq 1 ] || fail "$1: a second on left more than one file"
  env HOME="$local_home" XDG_CONFIG_HOME="$2" sh "$launcher" --autostart off >/dev/null ||
    fail "$1: --autostart off failed"
  [ ! -e "$entry" ] || fail "$1: --autostart off left the entry"
  env HOME="$local_home" XDG_CONFIG_HOME="$2" sh "$launcher" --autostart off >/dev/null ||
    fail "$1: --autostart off without an entry failed"
}
autostart_case default "" "$scratch/user-default/.config"
autostart_case xdg "$scratch/xdg-config" "$scratch/xdg-config"
autostart_case relative "relative/config" "$scratch/user-relative/.config"
for wrong in "--autostart maybe" "--autostart" "--autostart on extra"; do
  # shellcheck disable=SC2086
  if env HOME="$scratch/user-default" sh "$launcher" $wrong 2>"$scratch/err"; then
    fail "'$wrong' succeeded"
  else
    status=$?
    [ "$status" -eq 2 ] || fail "'$wrong' ended with $status, not 2"
  fi
  grep -q "Usage" "$scratch/err" || fail "'$wrong' gave no usage"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "launcher: all checks passed"
