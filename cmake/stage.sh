#!/bin/sh
# stage.sh NAME COMMAND [ARG...]
# Runs one stage of the build and prints its wall time.  When CI_TIMES names
# a file, the time is also appended to it ("NAME SECONDS"), so that .ci/run
# can print every stage's time at its end.
name=$1
shift
start=$(date +%s%N)
"$@"
rc=$?
end=$(date +%s%N)
secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
echo "== stage $name: $secs s"
if [ -n "${CI_TIMES:-}" ]; then
  echo "$name $secs $rc" >> "$CI_TIMES"
fi
exit $rc
