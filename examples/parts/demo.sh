#!/usr/bin/env bash
# The parts list in a stored drawing's application data: a drawing server
# on a store of its own, set up with the volume K of host SRV1, the group
# GRP1 (USR001) and the accounts USER01 (read, make and replace) and USER02
# (read only), both with a password made for this run alone.  The parts
# example's pump is filed as PLAN1; qvparts writes the parts list of
# PUMP.DWG into PLAN1's application data and reads it back, one line per
# part in tree order.  USER02 may read the list but not write it.  The
# server is stopped at the end.  Then the pump's assembly is placed from
# PLAN1 at two points of a copy of the pump, drawn before and after;
# USER03, without the call privilege on GRP1, is refused.  Last, the pump
# filed as MOTOR on the volume L of this host is shown in a reference part
# of view SD; MOTOR is changed (a second body) and filed again, and a
# rebuild shows the change.
#   examples/parts/demo.sh BUILD
set -euo pipefail
. "$(dirname "$0")/../demo_server.sh"

password3=$(new_password)
adm host add SRV1 > /dev/null
adm volume add SRV1 K: > /dev/null
adm group add SRV1 GRP1 USR001 > /dev/null
printf '%s\n' "$password" | adm account add SRV1 USER01 > /dev/null
printf '%s\n' "$password2" | adm account add SRV1 USER02 > /dev/null
printf '%s\n' "$password3" | adm account add SRV1 USER03 > /dev/null
adm grant SRV1 USER01 GRP1 '*' 1 2 3 > /dev/null
adm grant SRV1 USER02 GRP1 '*' 1 > /dev/null
adm grant SRV1 USER03 GRP1 '*' 2 > /dev/null
start_server
workstation "$password"
file_model "$here/PUMP.DWG" K:GRP1,USR001/PLAN1

echo "== the parts of PUMP.DWG"
"$build/bin/qvparts" tree "$here/PUMP.DWG" | sed 's/^/   /'
echo "== qvparts applist write PUMP.DWG K:GRP1,USR001/PLAN1 (USER01)"
(cd "$work" && "$build/bin/qvparts" applist write "$here/PUMP.DWG" K:GRP1,USR001/PLAN1 --user USER01) | sed 's/^/   /'
echo "== qvparts applist read K:GRP1,USR001/PLAN1 (USER02)"
(cd "$work" && TARVEX_PASSWORD=$password2 "$build/bin/qvparts" applist read K:GRP1,USR001/PLAN1 --user USER02) |
  tee "$out/parts_applist.txt" | sed 's/^/   /'
echo "== qvparts applist write by USER02, who may only read"
(cd "$work" && TARVEX_PASSWORD=$password2 "$build/bin/qvparts" applist write "$here/PUMP.DWG" K:GRP1,USR001/PLAN1 \
  --user USER02 2>&1 && exit 1 || true) | sed 's/^/   /'
echo "   the list read back: $out/parts_applist.txt"

# Placing: the pump filed as PLAN1 serves as the library drawing; its
# assembly (with the parts nested in it) is placed twice into view FR of
# a copy of the pump, before and after drawn.
cp "$here/PUMP.DWG" "$work/FIXTURE.DWG"
printf 'open %s\nsvg FR %s title %s\n' "$work/FIXTURE.DWG" "$out/parts_place_before.svg" \
  "FIXTURE.DWG (a copy of the pump), view FR, before: the original assembly ASSEMBLY|A only" > "$work/before.qvs"
"$build/bin/qvw" "$work/before.qvs" > "$work/before.log" 2>&1 || { cat "$work/before.log"; exit 1; }
echo "== qvparts place K:GRP1,USR001/PLAN1 ASSEMBLY|A into view FR at (300, 0), then (300, 160) (USER01)"
(cd "$work" && "$build/bin/qvparts" place K:GRP1,USR001/PLAN1 'ASSEMBLY|A' "$work/FIXTURE.DWG" FR 300 0 \
  -o "$work/PLACED1.DWG" --user USER01 && "$build/bin/qvparts" place K:GRP1,USR001/PLAN1 'ASSEMBLY|A' \
  "$work/PLACED1.DWG" FR 300 160 -o "$out/parts_placed.DWG" --svg "$out/parts_place_after.svg" --user USER01 \
  --title "FIXTURE.DWG, view FR, after: the original ASSEMBLY|A at the left, placed copies from PLAN1 at (300, 0) and (300, 160)") |
  sed "s|$work/||; s|$out/||" | sed 's/^/   /'
"$build/bin/qvparts" tree "$out/parts_placed.DWG" | sed -n '/view FR/,/view SD/p' | grep -v 'view SD' | sed 's/^/   /'
echo "== qvparts place by USER03, who holds no call privilege on GRP1"
(cd "$work" && TARVEX_PASSWORD=$password3 "$build/bin/qvparts" place K:GRP1,USR001/PLAN1 'ASSEMBLY|A' \
  "$work/FIXTURE.DWG" FR 300 0 -o "$work/NOT.DWG" --user USER03 2>&1 && exit 1 || true) | sed 's/^/   /'
echo "   pictures: $out/parts_place_before.svg $out/parts_place_after.svg"

# Reference parts refer to drawings on volumes of this host: the volume L
# of QVLOCAL, which the start-up takes as the volume of drawings.
adm host add QVLOCAL > /dev/null
adm logon-required QVLOCAL no > /dev/null
new_password | adm account add QVLOCAL LOCAL --admin > /dev/null
mkdir -p "$work/drive_L/GRP1/USR001"
printf 'QVSERVER=L:QVW_QVLOCAL/L\nDRWVOL=L:GRP1,USR001\n' >> "$work/drive_S/TARVEX/QVFILE4.SYS"
export QVDRIVE_L=$work/drive_L
file_motor() { file_model "$1" L:GRP1,USR001/MOTOR; }
file_motor "$here/PUMP.DWG"
echo "== qvparts reference: L:GRP1,USR001/MOTOR (the pump) in view SD of the pump at (200, 0) (USER01)"
(cd "$work" && "$build/bin/qvparts" reference "$here/PUMP.DWG" SD L:GRP1,USR001/MOTOR 200 0 -o "$work/REF.DWG" \
  --svg "$out/parts_reference.svg" --user USER01 \
  --title "PUMP.DWG, view SD, after: a reference part at (200, 0) showing MOTOR (L:GRP1,USR001) as filed") | sed "s|$work/||; s|$here/||" | sed 's/^/   /'
echo "== MOTOR changed: a second body at (0, 100), filed again; qvparts rebuild"
"$build/bin/qvparts" copy "$here/PUMP.DWG" 'BODY|1' FR 0 100 -o "$work/CHANGED.DWG" > /dev/null
file_motor "$work/CHANGED.DWG"
(cd "$work" && "$build/bin/qvparts" rebuild "$work/REF.DWG" -o "$out/parts_rebuilt.DWG" \
  --svg "$out/parts_rebuild.svg" --view SD --user USER01 \
  --title "PUMP.DWG, view SD, after the rebuild: the reference part shows MOTOR changed, with its second body") | sed "s|$work/||; s|$out/||" | sed 's/^/   /'
"$build/bin/qvparts" tree "$out/parts_rebuilt.DWG" | sed -n '/view SD/,$p' | sed 's/^/   /'
echo "   pictures: $out/parts_reference.svg $out/parts_rebuild.svg"
