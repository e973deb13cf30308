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
exit $failed
