#!/usr/bin/env bash
# The demo: the parametric sessions of the main program on its example
# drawings and its drafting session, then the solver's sketch tool on the
# example drawings.  For each
# drawing it prints what the drawing shows (its first line, a comment), then
# solves it as drawn, and again after the change its "# change:" line
# names; both runs print the statuses and write a picture (the sketch
# before and after the evaluation, side by side, every dimension with its
# name and value) into the demo folder.
set -euo pipefail
build=${1:-build}
out=$build/demo
mkdir -p "$out"
# The parametric sessions first: the main program draws and saves the
# example drawings of examples/drawings, then each session of
# examples/sessions opens one, makes it parametric, changes values and
# solves; the demo prints each session's transcript (what it did and the
# checks of what changed) and its pictures before and after go to
# $out/sessions.
sessions=$out/sessions
mkdir -p "$sessions"
. examples/demo_checks.sh
qvw=$(cd "$build/bin" && pwd)/qvw
src=$(pwd)
for d in examples/drawings/plate.qvs examples/drawings/angle_bracket.qvs; do
  echo "== drawing $d"
  sed -n '1,/^#$/s/^# *//p' "$d" | sed 's/^/   /'
  (cd "$sessions" && "$qvw" "$src/$d" >/dev/null)
done
for s in examples/sessions/*_parametric.qvs; do
  echo "== session $s"
  sed -n '1,/^#$/s/^# *//p' "$s" | sed 's/^/   /'
  (cd "$sessions" && "$qvw" "$src/$s" 2>&1) | sed -n -e 's/^host: /   /p' -e 's/^failed: /   FAILED: /p'
  checks_passed "$s"
  for p in before after; do echo "   picture: $sessions/$(basename "$s" .qvs)_$p.svg"; done
done
# The drafting session: the main program draws a bracket plate with the
# drafting families, stage by stage, checking each against hand values; the
# demo prints its transcript, and a picture of the drawing after each stage
# goes to $out/drafting.
drafting=$out/drafting
mkdir -p "$drafting"
s=examples/sessions/drafting_bracket.qvs
echo "== session $s"
sed -n '1,/^#$/s/^# *//p' "$s" | sed 's/^/   /'
(cd "$drafting" && "$qvw" "$src/$s" 2>&1) | sed -n -e 's/^host: /   /p' -e 's/^failed: /   FAILED: /p'
checks_passed "$s"
for p in "$drafting"/drafting_bracket_*.svg; do echo "   picture: $p"; done
# The two folders of drawings name each drawing differently, so that every
# picture can go to the one demo folder.
for s in examples/sketches/*.sketch tools/sketch/examples/*.sketch; do
  name=$(basename "$s" .sketch)
  echo "== $s"
  sed -n '1s/^# *//p' "$s" | sed 's/^/   /'
  "$build/bin/ksl-sketch" --svg "$out/$name.svg" "$s"
  echo "   picture: $out/$name.svg"
  change=$(sed -n 's/^# change: *//p' "$s" | head -n 1)
  if [ -n "$change" ]; then
    echo "== $s after --change $change"
    "$build/bin/ksl-sketch" --change "$change" --svg "$out/$name-changed.svg" "$s"
    echo "   picture: $out/$name-changed.svg"
  fi
done
echo "pictures are in $out"
