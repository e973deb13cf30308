#!/usr/bin/env bash
# The demo: the solver's sketch tool on the example sketches, with SVG
# pictures of each sketch before and after the evaluation.
set -euo pipefail
build=${1:-build}
out=$build/demo
mkdir -p "$out"
for s in tools/sketch/examples/*.sketch; do
  name=$(basename "$s" .sketch)
  echo "== $s"
  "$build/bin/ksl-sketch" --svg "$out/$name.svg" "$s"
  echo "   picture: $out/$name.svg"
done
