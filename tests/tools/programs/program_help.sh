#!/bin/sh
# program_help.sh PROGRAM: --help and -h print a usage on standard output
# and exit 0 with nothing on standard error; a wrong option exits 2 with
# the usage on standard error and nothing on standard output.
program=$1
name=$(basename "$program")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
fail() { echo "$name: $*"; failed=1; }
for word in --help -h; do
  "$program" "$word" > "$out/stdout" 2> "$out/stderr" < /dev/null
  status=$?
  [ "$status" -eq 0 ] || fail "$word exits $status, not 0"
  grep -q '^usage: ' "$out/stdout" || fail "$word prints no usage on standard output"
  [ "$(wc -l < "$out/stdout")" -ge 4 ] || fail "$word says too little of what the program does"
  [ -s "$out/stderr" ] && fail "$word writes to standard error: $(cat "$out/stderr")"
done
"$program" --no-such-option > "$out/stdout" 2> "$out/stderr" < /dev/null
status=$?
[ "$status" -eq 2 ] || fail "a wrong option exits $status, not 2"
grep -q 'usage: ' "$out/stderr" || fail "a wrong option prints no usage on standard error"
[ -s "$out/stdout" ] && fail "a wrong option writes to standard output: $(cat "$out/stdout")"
exit $failed
