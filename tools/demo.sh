#!/usr/bin/env bash
# The demo: the solver's sketch tool on the example drawings.  Each drawing
# is solved as drawn, then solved again after the change its "# change:"
# line names; both runs print the statuses and write a picture (the sketch
# before and after the evaluation, side by side) into the demo folder.
set -euo pipefail
build=${1:-build}
out=$build/demo
mkdir -p "$out"
# The two folders of drawings name each drawing differently, so that every
# picture can go to the one demo folder.
for s in examples/sketches/*.sketch tools/sketch/examples/*.sketch; do
  name=$(basename "$s" .sketch)
  echo "== $s"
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
