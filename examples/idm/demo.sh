#!/usr/bin/env bash
# The data manager's demo: a drawing server on a store of its own in the
# demo folder, set up with the volume K of host SRV1, the groups and users
# GRP1 (USR001, USR002), the account USER01 (a password made for this run
# alone) and two drawings: the parts example's pump as PLAN1 and BASE.DWG
# of this folder (a drawing with two overlays) as BASE of USR002.  Then the
# stand-in main program runs session.qvs against it, its transcript and
# picture go to the demo folder, and the server is stopped.
#   examples/idm/demo.sh BUILD
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$build/demo
mkdir -p "$out"
work=$(mktemp -d)
store=$work/store
socket=$work/qvserverd.sock
daemon=
finish() {
  if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT

password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' | cut -c1-8)
adm() { "$build/bin/qvserveradm" --root "$store" "$@"; }
adm host add SRV1
adm volume add SRV1 K:
adm host add QVLOCAL
adm logon-required QVLOCAL no
adm group add SRV1 GRP1 USR001 USR002
printf '%s\n' "$password" | adm account add SRV1 USER01
adm grant SRV1 USER01 GRP1 '*' 1 2 3

"$build/bin/qvserverd" --root "$store" --socket "$socket" > "$work/qvserverd.log" 2>&1 &
daemon=$!
for _ in $(seq 100); do grep -q "qvserverd ready" "$work/qvserverd.log" 2>/dev/null && break; sleep 0.1; done

# The workstation: drives C and S, the system files naming the volume K.
mkdir -p "$work/drive_C" "$work/drive_S/TARVEX"
printf 'QVSERVER=K:QVW_SRV1/K\nPRPRPRPR=K\n' > "$work/drive_S/TARVEX/QVFILE4.SYS"
: > "$work/drive_S/TARVEX/TARVEX4.SYS"
export QVSERVERSOCKET=$socket QVDRIVE_C=$work/drive_C QVDRIVE_S=$work/drive_S QVVOL=S
export TARVEX_REGISTRY=$work/settings.ini TARVEX_PASSWORD=$password

# PLAN1 is filed through the data manager; BASE is laid into USR002's
# folder of the store beside it.
printf 'logon USER01\nexpect idm 0\nopen %s\nsave model K:GRP1,USR001/PLAN1\nexpect idm 0\n' \
  "$here/../parts/PUMP.DWG" > "$work/setup.qvs"
"$build/bin/qvw" "$work/setup.qvs" > "$work/setup.log" 2>&1 || { cat "$work/setup.log"; exit 1; }
plan1=$(find "$store" -name PLAN1.dwg | head -n 1)
mkdir -p "$(dirname "$plan1")/../USR002"
cp "$here/BASE.DWG" "$(dirname "$plan1")/../USR002/BASE.dwg"

echo "== examples/idm/session.qvs against a drawing server"
(cd "$out" && "$build/bin/qvw" "$here/session.qvs") > "$out/idm_session.txt" 2>&1 || { cat "$out/idm_session.txt"; exit 1; }
grep '^host: ' "$out/idm_session.txt" | sed 's/^/   /'
echo "   transcript: $out/idm_session.txt, picture: $out/plan1.svg"
