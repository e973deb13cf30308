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
# A word as a message shows it: quoted when empty or holding a blank.
shown() { case $1 in "" | *" "*) printf '"%s"' "$1" ;; *) printf '%s' "$1" ;; esac; }
# expect STATUS PATTERN COMMAND...: runs the command with a time limit,
# its standard input the file $input (none when unset).
expect() {
  want=$1 pattern=$2
  shift 2
  timeout 20 "$@" > "$tmp/stdout" 2> "$tmp/stderr" < "${input:-/dev/null}"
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
expect 2 "one sketch at a time: b.sketch is one word too many" "$bin/ksl-sketch" a.sketch b.sketch
expect 2 "one script at a time: b.qvs is one word too many" "$bin/qvw" a.qvs b.qvs
expect 2 "one file at a time: G is one word too many" "$bin/parts-hidden" F G
expect 2 "check takes one file: b is one word too many" "$bin/pdprog" check a b
expect 2 "unknown option --bogus" "$bin/pdprog" eval --bogus 1
expect 2 "NAME=VALUE with VALUE a number: L=abc is not" "$bin/pdprog" run "$tmp/garbage.dwg" L=abc
# A count beyond the largest the store keeps is refused, not cut down.
"$bin/qvserveradm" --root "$tmp/store" init > /dev/null 2>&1
"$bin/qvserveradm" --root "$tmp/store" host add H1 > /dev/null 2>&1
"$bin/qvserveradm" --root "$tmp/store" volume add H1 /dwg > /dev/null 2>&1
expect 2 "bad limit 99999999999999999999: N is a whole number from 0 to" \
  "$bin/qvserveradm" --root "$tmp/store" limit H1 G U 99999999999999999999
expect 2 "bad quota 99999999999999999999: BYTES is a whole number from 0 to" \
  "$bin/qvserveradm" --root "$tmp/store" quota H1 /dwg 99999999999999999999
# A number or option that is none is named as a wrong use before the
# store is read: kinds, counts with blanks or signs, group options.
expect 2 "bad privilege kind 17: KIND is a whole number from 1 to 16" \
  "$bin/qvserveradm" --root "$tmp/store" grant NOH u1 G u1 17
expect 2 'bad limit " 5": N is a whole number' "$bin/qvserveradm" --root "$tmp/store" limit H1 G U " 5"
expect 2 "bad limit abc: N is a whole number" "$bin/qvserveradm" --root "$tmp/store" limit NOH G U abc
expect 2 "--fields lacks its value" "$bin/qvserveradm" --root "$tmp/store" group add H1 G2 --fields
expect 2 "unknown option --frob of group add" "$bin/qvserveradm" --root "$tmp/store" group add H1 G2 u1 --frob
expect 2 "bad part-number fields 10:abc" "$bin/qvserveradm" --root "$tmp/store" group add H1 G2 u1 --fields 10:abc
# Every word of qvserveradm is checked before the store is opened: a wrong
# use is named alike (exit 2) with --root at the store and at a folder that
# holds none, the host known or not, and nothing is written.  One row per
# class: a word missing or too many, an option unknown, without its value
# or twice, a number signed, blank-padded, empty, huge or none, a field
# table that is none, a malformed name, a host that takes no volumes.
q=$bin/qvserveradm
mkdir "$tmp/nostore"
"$q" --root "$tmp/store" group add H1 G U > /dev/null 2>&1
echo pw | "$q" --root "$tmp/store" account add H1 ACC > /dev/null 2>&1
"$q" --root "$tmp/store" grant H1 ACC G U 10 || { echo "FAILED: grant refuses kind 10"; failed=1; }
store=$(cksum < "$tmp/store/qvserver.db")
long=$(printf '%256s' | tr ' ' a)
tildes=$(printf '%86s' | tr ' ' '~')
deep=; for _ in $(seq 21); do deep=$deep/$(printf '%200s' | tr ' ' b); done
for root in "$tmp/store" "$tmp/nostore"; do
  for h in H1 NOH; do
    expect 2 "quota lacks BYTES (quota takes HOST VOLDIR BYTES)" "$q" --root "$root" quota "$h" /dwg
    expect 2 "limit lacks N (limit takes" "$q" --root "$root" limit "$h" G U
    expect 2 "--root DIR comes before the command" "$q" --root "$root" host add "$h" --root "$root"
    expect 2 "--fields lacks its value" "$q" --root "$root" group add "$h" G9 --fields --fields
    expect 2 "host add takes HOST .--registry OTHERHOST | --gx.: -h is one word too many" \
      "$q" --root "$root" host add "$h" -- -h
    expect 2 "missing drop takes HOST: x is one word too many" "$q" --root "$root" missing drop "$h" x
    expect 2 "unknown option --adm of account add" "$q" --root "$root" account add "$h" U --adm
    expect 2 "unknown option -x of group add" "$q" --root "$root" group add "$h" G U -x
    expect 2 "--registry lacks its value" "$q" --root "$root" host add "$h" --registry
    expect 2 "--fields is given twice" "$q" --root "$root" group add "$h" G --fields AB:5 --fields CD:5
    expect 2 "takes --registry OTHERHOST or --gx, not both" "$q" --root "$root" host add "$h" --gx --registry H1
    for n in -1 +1 " 1" "1 " "" 1x 99999999999999999999; do
      expect 2 "bad limit $(shown "$n"): N is a whole number from 0 to" "$q" --root "$root" limit "$h" G U "$n"
      expect 2 "bad quota $(shown "$n"): BYTES is a whole number from 0 to" "$q" --root "$root" quota "$h" /dwg "$n"
      expect 2 "bad privilege kind $(shown "$n"): KIND is a whole number from 1 to 16" \
        "$q" --root "$root" grant "$h" U G U 1 "$n"
    done
    expect 2 "bad privilege kind 0: KIND" "$q" --root "$root" grant "$h" U G "*" 0
    for f in "" , 3: 1:5, +1:5 " 1:5" ABC:5 AB:0 AB:41 AB:+5 "AB: 5" AB:20,CD:21 PN:5,PN:5; do
      expect 2 "bad part-number fields $(shown "$f"): LL:W" "$q" --root "$root" group add "$h" G9 U1 --fields "$f"
    done
    expect 2 "bad host name \" $h\": HOST is" "$q" --root "$root" host add " $h"
    expect 2 "bad group name GROUP: 1 to 4 bytes" "$q" --root "$root" limit "$h" GROUP U 1
    expect 2 "bad user name U!: 1 to 6 bytes" "$q" --root "$root" parts add "$h" /dwg G U! LIB
    expect 2 'bad user id "U ": 1 to 8 bytes' "$q" --root "$root" account add "$h" "U "
    expect 2 "bad volume directory /a/../b: VOLDIR" "$q" --root "$root" volume add "$h" /a/../b
    expect 2 "bad library name LIBRARY89: LIBRARY is 1 to 8" "$q" --root "$root" parts add "$h" /dwg G U LIBRARY89
    expect 2 "bad drive KK: DRIVE is one letter" "$q" --root "$root" filetype "$h" KK 1
    expect 2 'bad drive "": DRIVE is one letter' "$q" --root "$root" filetype "$h" "" 1
    expect 2 'logon-required takes yes or no: "" is neither' "$q" --root "$root" logon-required "$h" ""
    expect 2 "bad file type x: TYPE is one digit" "$q" --root "$root" filetype "$h" K x
    expect 2 "logon-required takes yes or no: maybe is neither" "$q" --root "$root" logon-required "$h" maybe
    for cmd in "volume add QVLOCAL /x" "quota QVLOCAL /x 5" "parts add QVLOCAL /x G U LIB"; do
      expect 2 "the volumes of QVLOCAL are the clients' drives" "$q" --root "$root" $cmd
    done
    # Each folder of a volume: no blank at either end, at most 255 bytes
    # as the store names it ("~" as "%7E"); the whole folder in the store
    # within the path limit.
    for v in "/a /b" "/ /b" "/a/ " "/$long" "/$tildes"; do
      expect 2 "bad volume directory $(shown "$v"): VOLDIR is" "$q" --root "$root" volume add "$h" "$v"
      expect 2 "bad volume directory $(shown "$v"): VOLDIR is" "$q" --root "$root" quota "$h" "$v" 5
    done
    expect 2 "leaves no room for the drawings below the path limit" "$q" --root "$root" volume add "$h" "$deep"
  done
done
[ "$(cksum < "$tmp/store/qvserver.db")" = "$store" ] || { echo "FAILED: a wrong use changed the store"; failed=1; }
[ -z "$(ls -A "$tmp/nostore")" ] || { echo "FAILED: a wrong use wrote to a folder without a store"; failed=1; }
# A change for a group, user, account or volume that the host lacks is
# refused (exit 1) and stores no row.
expect 1 "no group NOG on H1" "$q" --root "$tmp/store" limit H1 NOG U 5
expect 1 "no user NOU in group G on H1" "$q" --root "$tmp/store" limit H1 G NOU 5
expect 1 "no group NOG on H1" "$q" --root "$tmp/store" parts add H1 /dwg NOG U LIB
expect 1 "no user NOU in group G on H1" "$q" --root "$tmp/store" grant H1 ACC G NOU 10
expect 1 "no account NOACC on H1" "$q" --root "$tmp/store" grant H1 NOACC G U 10
expect 1 "no volume /nov on H1" "$q" --root "$tmp/store" quota H1 /nov 5
expect 1 "no host NOH" "$q" --root "$tmp/store" host add H4 --registry NOH
# A refusal quotes the words it names as a wrong use does: a name with a
# blank or a quote in it reads as one word.
expect 1 'no host "H X"' "$q" --root "$tmp/store" limit "H X" G U 5
expect 1 'no volume "/a\\"b" on H1' "$q" --root "$tmp/store" quota H1 '/a"b' 5
expect 1 'no host "a\\"b"' "$q" --root "$tmp/store" host add H3 --registry 'a"b'
mkdir -p "$tmp/no store"
expect 1 "the folder \"$tmp/no store\" holds no store.*qvserveradm --root '$tmp/no store' init" \
  "$q" --root "$tmp/no store" host add H3
# Adding what is there is refused: a host (of any kind or registry), a
# volume, an account (its password and class kept), a group with other
# fields.  A password with a NUL byte, or of more than 8 bytes, is refused.
expect 1 "host H1 is there already" "$q" --root "$tmp/store" host add H1
expect 1 "host h1 is there already" "$q" --root "$tmp/store" host add h1 --gx
expect 1 "volume //dwg/ of H1 is there already" "$q" --root "$tmp/store" volume add H1 //dwg/
expect 1 "account ACC on H1 is there already" "$q" --root "$tmp/store" account add H1 ACC --admin
expect 1 "group G on H1 has the fields PN:16,FN:4, not AB:5" "$q" --root "$tmp/store" group add H1 G U --fields AB:5
printf 'p\0w\n' > "$tmp/nul"
printf '\303\251\303\251\303\251\303\251\303\251\n' > "$tmp/bytes"
for input in "$tmp/nul" "$tmp/bytes"; do
  expect 1 "the password must be 1 to 8 bytes, none of them NUL" "$q" --root "$tmp/store" account add H1 NEW
done
unset input
[ "$(cksum < "$tmp/store/qvserver.db")" = "$store" ] || { echo "FAILED: a refused change changed the store"; failed=1; }
[ "$(ls -A "$tmp/store/H1/volumes")" = dwg ] || { echo "FAILED: a refused volume left a folder"; failed=1; }
if [ -x "$bin/peer-strip" ]; then
  expect 2 "peer-strip: unknown option --bogus" "$bin/peer-strip" --bogus
  expect 2 "peer-strip: the change w1=abc: 'abc' is not a number" "$bin/peer-strip" s.sketch w1=abc
  expect 2 "peer-strip: one change at a time: w2=1 is one word too many" "$bin/peer-strip" s.sketch w1=1 w2=1
fi
exit $failed
