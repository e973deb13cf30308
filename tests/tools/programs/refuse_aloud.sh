#!/bin/sh
# refuse_aloud.sh BIN: the programs never wait or fail in silence.  Each
# case runs one program and checks its exit status and that standard error
# names what it needs to (the file, and what is wrong with it).
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/folder" "$tmp/temp"
printf 'not a drawing at all, only text\n' > "$tmp/garbage.dwg"
failed=0
# expect STATUS PATTERN COMMAND...: runs the command with a time limit.
expect() {
  want=$1 pattern=$2
  shift 2
  timeout 20 "$@" > "$tmp/stdout" 2> "$tmp/stderr" < /dev/null
  status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAILED: $* exits $status, not $want"; cat "$tmp/stderr"; failed=1
  elif ! grep -q -- "$pattern" "$tmp/stderr"; then
    echo "FAILED: $*: standard error lacks '$pattern':"; cat "$tmp/stderr"; failed=1
  fi
}
# No queue file of the launch bridge here: qvw has nothing to serve.
export TEMP=$tmp/temp TMPDIR=$tmp/temp
expect 2 'usage: qvw' "$bin/qvw"
expect 2 "missing.dwg: no such file" "$bin/qvw" -DWG "$tmp/missing.dwg"
expect 2 "$tmp/folder: is a directory" "$bin/qvw" "$tmp/folder"
expect 2 "$tmp/missing.qvs: no such file" "$bin/qvw" "$tmp/missing.qvs"
expect 2 "$tmp/folder: is a directory" "$bin/parts-hidden" "$tmp/folder"
expect 1 "$tmp/missing.dwg: list: no such file" "$bin/dwgtbl" "$tmp/missing.dwg" list
expect 1 "$tmp/garbage.dwg: list: File I/O Error (31): not a drawing" "$bin/dwgtbl" "$tmp/garbage.dwg" list
expect 2 "$tmp/folder: is a directory" "$bin/pdprog" check "$tmp/folder"
expect 1 "missing.dwg: no such file" "$bin/qvparts" tree "$tmp/missing.dwg"
# qvclient with no server on its socket and no program to start says so.
expect 60 "no drawing server answers on $tmp/none.sock" env QVSERVERSOCKET="$tmp/none.sock" \
  QVSERVERD="$tmp/no-such-qvserverd" QVSERVERROOT="$tmp/store" TARVEX_PASSWORD=x \
  "$bin/qvclient" --host SRV1 --user USER01 lock K: G U M
expect 60 "cannot be started: QVSERVERD=$tmp/no-such-qvserverd: No such file or directory" \
  env QVSERVERSOCKET="$tmp/none.sock" QVSERVERD="$tmp/no-such-qvserverd" QVSERVERROOT="$tmp/store" \
  TARVEX_PASSWORD=x "$bin/qvclient" --host SRV1 --user USER01 lock K: G U M
# A wrong word is named before the usage, and nothing is made or changed.
expect 2 "put: BYTES notbytes is not a whole number" "$bin/dwgtbl" "$tmp/t.dwg" make put 1 notbytes
expect 2 "put: ID abc is not a whole number" "$bin/dwgtbl" "$tmp/t.dwg" make put abc 12
expect 2 "remove: ID 1x is not a whole number" "$bin/dwgtbl" "$tmp/t.dwg" make remove 1x
expect 2 "put: BYTES -5: BYTES runs from 0" "$bin/dwgtbl" "$tmp/t.dwg" make put 8 -5
[ -e "$tmp/t.dwg" ] && { echo "FAILED: dwgtbl made $tmp/t.dwg on a wrong word"; failed=1; }
expect 2 "unknown option --bogus" "$bin/qvclient" --host H1 --user U put a b c d e --bogus
expect 2 "put takes VOLDIR GROUP USER MODEL FILE: f is one word too many" \
  "$bin/qvclient" --host H1 --user U put a b c d e f
expect 2 "lock takes VOLDIR GROUP USER MODEL: 3 given" "$bin/qvclient" --host H1 --user U lock a b c
if [ -x "$bin/peer-strip" ]; then
  expect 2 "peer-strip: unknown option --bogus" "$bin/peer-strip" --bogus
  expect 2 "peer-strip: the change w1=abc: 'abc' is not a number" "$bin/peer-strip" s.sketch w1=abc
  expect 2 "peer-strip: one change at a time: w2=1 is one word too many" "$bin/peer-strip" s.sketch w1=1 w2=1
fi
exit $failed
