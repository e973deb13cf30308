#!/usr/bin/env bash
# The demo: the solver's sketch tool on the example drawings.  Each drawing
# is solved as drawn, then solved again after the change its "# change:"
# line names; both runs print the statuses and write a picture (the sketch
# before and after the evaluation, side by side) into the demo folder.
set -euo pipefail
build=${1:-build}
out=$build/demo
mkdir -p "$out"
mkdir -p "$out/tools"
for s in examples/sketches/*.sketch tools/sketch/examples/*.sketch; do
  # The sketch tool's own examples go to a folder of their own: some share
  # a name with the example drawings.
  case $s in
    tools/*) name=tools/$(basename "$s" .sketch) ;;
    *) name=$(basename "$s" .sketch) ;;
  esac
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
