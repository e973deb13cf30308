# What the data manager's and the parts module's demos share, sourced by
# each with the demo's arguments (the build folder, build/ when none): the
# build folder, the demo's own folder (here) and the output folder (out,
# build/demo), two passwords made for this run alone, a drawing server on a
# store of its own in a temporary folder, stopped when the demo ends, the
# workstation's drives and system files naming its volume K, and the line
# of checks passed that follows a session's transcript.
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

# A password made for this run alone.
new_password() { head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' | cut -c1-8; }
adm() { "$build/bin/qvserveradm" --root "$store" "$@"; }
adm init

# Starts the server once the store is set up, and waits until it answers.
start_server() {
  "$build/bin/qvserverd" --root "$store" --socket "$socket" > "$work/qvserverd.log" 2>&1 &
  daemon=$!
  for _ in $(seq 100); do grep -q "qvserverd ready" "$work/qvserverd.log" 2>/dev/null && break; sleep 0.1; done
}

# The workstation: drives C and S, the system files naming the volume K of
# SRV1, the server's socket and the password of the first account.
workstation() {  # PASSWORD
  mkdir -p "$work/drive_C/OUT" "$work/drive_S/TARVEX"
  printf 'QVSERVER=K:QVW_SRV1/K\nPRPRPRPR=K\n' > "$work/drive_S/TARVEX/QVFILE4.SYS"
  : > "$work/drive_S/TARVEX/TARVEX4.SYS"
  export QVSERVERSOCKET=$socket QVDRIVE_C=$work/drive_C QVDRIVE_S=$work/drive_S QVVOL=S
  export TARVEX_REGISTRY=$work/settings.ini TARVEX_PASSWORD=$1
}

# Files a drawing file as a model through the data manager, as USER01.
file_model() {  # FILE LOCATION
  printf 'logon USER01\nexpect idm 0\nopen %s\nsave model %s\nexpect idm 0\n' "$1" "$2" > "$work/file.qvs"
  "$build/bin/qvw" "$work/file.qvs" > "$work/file.log" 2>&1 || { cat "$work/file.log"; exit 1; }
}

. "$(dirname "${BASH_SOURCE[0]}")/demo_checks.sh"

password=$(new_password)
password2=$(new_password)
