#!/usr/bin/env bash
# The demo: the solver's sketch tool on the example drawings.  For each
# drawing it prints what the drawing shows (its first line, a comment), then
# solves it as drawn, and again after the change its "# change:" line
# names; both runs print the statuses and write a picture (the sketch
# before and after the evaluation, side by side, every dimension with its
# name and value) into the demo folder.
set -euo pipefail
build=${1:-build}
out=$build/demo
mkdir -p "$out"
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
