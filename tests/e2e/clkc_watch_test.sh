#!/usr/bin/env bash
# horalux-clkc --watch as an author uses it: the design file follows every
# save of the source, whether the editor writes the file in place or renames
# a new one over it; the design file is always replaced by a rename (a new
# file), so a clock watching it sees a whole new file; a broken save is
# reported on standard error, the last good design file stays and the
# watch goes on; SIGTERM ends it with 0, and a folder that goes away with 1.
#
# usage: clkc_watch_test.sh CLKC BUILT_DESIGNS_DIR SOURCE_DESIGNS_DIR
set -euo pipefail
clkc=$1
built=$2
sources=$3
source "$(dirname "$0")/../../scripts/lib/checks.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/horalux-clkc-watch.XXXXXX")
watcher=""
cleanup() {
  if [ -n "$watcher" ]; then kill_own "$watcher"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to five seconds for a condition (a shell command line).
within() { wait_until 5 "$1" eval "$1"; }
# Whether the watch's last word is that it wrote the design of the source
# NAME: the words the compiler says of that source alone, after the file
# name. The word comes after the file.
said_wrote() {
  local alone
  alone=$("$clkc" "$sources/$1.clock" -o "$work/alone.clk" | sed 's/^wrote [^ ]* //')
  [ "$(tail -n 1 "$work/out" | sed 's/^wrote [^ ]* //')" = "$alone" ]
}

mkdir "$work/src"
cp "$sources/minimal.clock" "$work/src/face.clock"
"$clkc" --watch "$work/src/face.clock" -o "$work/face.clk" >"$work/out" 2>"$work/err" &
watcher=$!
within "grep -q watching '$work/out'" || fail "no word that it watches: $(cat "$work/out" "$work/err")"
cmp -s "$work/face.clk" "$built/minimal.clk" || fail "the first compilation is not the design"

# A broken save, written in place: reported with line and column, the old
# design file kept, the watch alive.
printf 'clock "face"\nradius\n' >"$work/src/face.clock"
within "grep -q 'face.clock:3:1' '$work/err'" || fail "the mistake was not reported: $(cat "$work/err")"
cmp -s "$work/face.clk" "$built/minimal.clk" || fail "a broken save changed the design file"
kill -0 "$watcher" 2>/dev/null || fail "the watch ended at a mistake"

# A save by rename, as many editors do it: a new design file, by rename.
before=$(stat -c %i "$work/face.clk")
cp "$sources/default.clock" "$work/src/.face.clock.new"
mv "$work/src/.face.clock.new" "$work/src/face.clock"
within "cmp -s '$work/face.clk' '$built/default.clk'" || fail "a save by rename was not compiled"
[ "$(stat -c %i "$work/face.clk")" != "$before" ] || fail "the design file was written in place"

# A save in place of a good source once more.
cat "$sources/minimal.clock" >"$work/src/face.clock"
within "cmp -s '$work/face.clk' '$built/minimal.clk' && said_wrote minimal" ||
  fail "a save in place was not compiled"
[ "$(grep -c '^wrote ' "$work/out")" -eq 3 ] || fail "not one compilation per save: $(cat "$work/out")"

# Files beside the source are no saves of it: once a save of the source
# after it has been compiled, there is one compilation more, not two.
echo "notes" >"$work/src/notes.txt"
cat "$sources/default.clock" >"$work/src/face.clock"
within "cmp -s '$work/face.clk' '$built/default.clk' && said_wrote default" ||
  fail "the save after another file's was not compiled"
[ "$(grep -c '^wrote ' "$work/out")" -eq 4 ] || fail "another file's save was compiled: $(cat "$work/out")"

kill -TERM "$watcher"
status=0
wait "$watcher" || status=$?
watcher=""
[ "$status" -eq 0 ] || fail "SIGTERM ended the watch with $status"

# The folder goes away: said, and status 1.
mkdir "$work/gone"
cp "$sources/minimal.clock" "$work/gone/face.clock"
"$clkc" --watch "$work/gone/face.clock" -o "$work/gone.clk" >"$work/out2" 2>"$work/err2" &
watcher=$!
within "grep -q watching '$work/out2'" || fail "the second watch did not start"
rm -rf "$work/gone"
status=0
within "! kill -0 $watcher 2>/dev/null" || fail "the watch went on without its folder"
wait "$watcher" || status=$?
watcher=""
[ "$status" -eq 1 ] || fail "a folder that went away ended the watch with $status"
grep -q "is gone" "$work/err2" || fail "no word about the folder: $(cat "$work/err2")"

# Wrong usage.
if "$clkc" --watch --decompile "$work/x" 2>"$work/err3"; then fail "--watch --decompile ran"; fi
grep -q "usage" "$work/err3" || fail "--watch --decompile gave no usage"

end_checks "clkc --watch: all checks passed"
