#!/usr/bin/env bash
# The data manager's demo: a drawing server on a store of its own in the
# demo folder, set up with the volume K of host SRV1, the groups and users
# GRP1 (USR001, USR002), the account USER01 (a password made for this run
# alone) and two drawings: the parts example's pump as PLAN1 and BASE.DWG
# of this folder (a drawing with two overlays) as BASE of USR002.  Then the
# stand-in main program runs session.qvs against it, its transcript and
# picture go to the demo folder.  Last, two operators work on the one
# server, one run after the other: USER01 checks PLAN1 out, USER02's copy
# onto it and its unlock are refused until USER01 checks it back in, then
# the copy goes through, and a move and a delete follow; every run's report
# lines are printed.  The server is stopped at the end.
#   examples/idm/demo.sh BUILD
set -euo pipefail
. "$(dirname "$0")/../demo_server.sh"

adm host add SRV1
adm volume add SRV1 K:
adm host add QVLOCAL
adm logon-required QVLOCAL no
adm group add SRV1 GRP1 USR001 USR002
printf '%s\n' "$password" | adm account add SRV1 USER01
adm grant SRV1 USER01 GRP1 '*' 1 2 3
# For the two operators: USER01 may do everything to GRP1's models, USER02
# read, make, replace and copy over USR001's, and unlock them (without 7
# or 16 the registry refuses).
printf '%s\n' "$password2" | adm account add SRV1 USER02
adm grant SRV1 USER01 GRP1 '*' 4 5 6 7 8 9 11 12 13 14 15 16
adm grant SRV1 USER02 GRP1 USR001 1 2 3 7 16
start_server
workstation "$password"

# PLAN1 is filed through the data manager; BASE is laid into USR002's
# folder of the store beside it.
file_model "$here/../parts/PUMP.DWG" K:GRP1,USR001/PLAN1
plan1=$(find "$store" -name PLAN1.dwg | head -n 1)
mkdir -p "$(dirname "$plan1")/../USR002"
cp "$here/BASE.DWG" "$(dirname "$plan1")/../USR002/BASE.dwg"

echo "== examples/idm/session.qvs against a drawing server"
(cd "$out" && "$build/bin/qvw" "$here/session.qvs") > "$out/idm_session.txt" 2>&1 || { cat "$out/idm_session.txt"; exit 1; }
grep '^host: ' "$out/idm_session.txt" | sed 's/^/   /'
checks_passed "$here/session.qvs"
echo "   transcript: $out/idm_session.txt, picture: $out/plan1.svg"

# Two operators, one run after the other, against the one server.
operator() {  # NAME PASSWORD SCRIPT-TEXT
  printf '%s' "$3" > "$work/$1.qvs"
  (cd "$out" && TARVEX_PASSWORD=$2 "$build/bin/qvw" "$work/$1.qvs") > "$out/idm_$1.txt" 2>&1 || { cat "$out/idm_$1.txt"; exit 1; }
  echo "== $1"
  grep '^host: ' "$out/idm_$1.txt" | grep -v '^host: data manager started' | sed 's/^/   /'
  checks_passed "$work/$1.qvs"
}
operator user01_checkout "$password" 'logon USER01
new
draw circle C1 50 50 20
draw line L1 0 0 100 40
save model K:GRP1,USR001/PLAN2
expect idm 0
idm flags 4 K:GRP1,USR001/PLAN1
expect idm 0
'
operator user02_refused "$password2" 'logon USER02
idm copy K:GRP1,USR001/PLAN2 K:GRP1,USR001/PLAN1 4
expect report 109
idm flags 1 K:GRP1,USR001/PLAN1
expect report 107
'
operator user01_checkin "$password" 'logon USER01
idm flags 1 K:GRP1,USR001/PLAN1
expect report 1
'
operator user02_copy "$password2" 'logon USER02
idm copy K:GRP1,USR001/PLAN2 K:GRP1,USR001/PLAN1 4
expect report 1
open model K:GRP1,USR001/PLAN1
expect idm 0
svg V1 plan1_copied.svg title PLAN1 (K:GRP1,USR001), view V1, after USER02 copied PLAN2 onto it: the circle and line of PLAN2
'
operator user01_move_delete "$password" 'logon USER01
idm move K:GRP1,USR001/PLAN2 K:GRP1,USR002/PLAN2
expect report 1
idm delete K:GRP1,USR001/PLAN1B
expect report 1
idm list K:GRP1,USR001
expect listed 1
idm list K:GRP1,USR002
expect listed 2
'
echo "   picture of PLAN1 after the copy: $out/plan1_copied.svg"

# Drawing passwords, conversion to a drawing file and back, and an archive
# of three models.  The drawing password comes from the environment only
# (a password made for this run) and appears in no transcript.
dwgpassword=$(new_password)
TARVEX_DWGPASSWORD=$dwgpassword operator user01_password_set "$password" 'logon USER01
new
draw circle C1 50 50 20
save model K:GRP1,USR001/PLAN2
expect idm 0
idm password set K:GRP1,USR001/PLAN1
expect report 1
idm copy K:GRP1,USR001/PLAN2 K:GRP1,USR001/PLAN1 2
expect report 246
'
TARVEX_DWGPASSWORD=wrong${dwgpassword:0:3} operator user01_password_wrong "$password" 'logon USER01
idm password remove K:GRP1,USR001/PLAN1
expect report 183
'
TARVEX_DWGPASSWORD=$dwgpassword operator user01_convert_archive "$password" 'logon USER01
idm password remove K:GRP1,USR001/PLAN1
expect report 1
idm qvos K:GRP1,USR001/PLAN1 C:\OUT
expect report 1
idm dirlist C:\
idm osqv C:\OUT PLAN1 K:GRP1,USR002/PLAN1
expect report 1
open model K:GRP1,USR001/PLAN1
expect idm 0
svg V1 plan1_before_os.svg title PLAN1 (K:GRP1,USR001), view V1: the model before its conversion to a drawing file
open model K:GRP1,USR002/PLAN1
expect idm 0
svg V1 plan1_from_os.svg title PLAN1 (K:GRP1,USR002), view V1: the same model back from the drawing file C:\OUT\PLAN1
idm archive write C:\PLANS.RUZ new K:GRP1,USR001/PLAN1 K:GRP1,USR001/PLAN2 K:GRP1,USR002/PLAN1
expect report 1
idm archive list C:\PLANS.RUZ
expect listed 3
idm archive restore C:\PLANS.RUZ 1 K:GRP1,USR002/PLAN9
expect report 1
open model K:GRP1,USR002/PLAN9
expect idm 0
svg V1 plan9_restored.svg title PLAN9 (K:GRP1,USR002), view V1: archive entry 1 (PLAN2) restored
'
# The pictures differ only in the model instance that drew them.
drawn() { sed -E '/<text class="title"/d; s/\(([0-9]+)\//(/; s/data-elem="[0-9]+\//data-elem="/g' "$1"; }
if [ "$(drawn "$out/plan1_before_os.svg")" = "$(drawn "$out/plan1_from_os.svg")" ]; then
  echo "   PLAN1 through a drawing file and back draws the same: $out/plan1_from_os.svg"
else
  echo "   PLAN1 through a drawing file and back draws differently"; exit 1
fi
if grep -q -- "$dwgpassword" "$out"/idm_user01_*.txt; then echo "   a transcript holds the drawing password"; exit 1; fi
echo "   archive entry 1 (PLAN2) restored as PLAN9: $out/plan9_restored.svg"
