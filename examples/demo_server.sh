# Sourced by the demos that run a drawing server on a store of their own,
# after they set `build` (the build folder) and `here` (their own folder).
# Sets out (the demo folder), work (a folder removed at exit), store and
# socket; gives new_password (a password made for this run alone), adm
# (qvserveradm on the store), start_server (the daemon in the background,
# waited for until it is ready; stopped at exit) and workstation (drives C
# and S, and the system files that name the volume K of host SRV1).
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

new_password() { head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' | cut -c1-8; }
adm() { "$build/bin/qvserveradm" --root "$store" "$@"; }

start_server() {
  "$build/bin/qvserverd" --root "$store" --socket "$socket" > "$work/qvserverd.log" 2>&1 &
  daemon=$!
  for _ in $(seq 100); do grep -q "qvserverd ready" "$work/qvserverd.log" 2>/dev/null && break; sleep 0.1; done
}

# $1: the password of USER01, the account the sessions log on as.
workstation() {
  mkdir -p "$work/drive_C" "$work/drive_S/TARVEX"
  printf 'QVSERVER=K:QVW_SRV1/K\nPRPRPRPR=K\n' > "$work/drive_S/TARVEX/QVFILE4.SYS"
  : > "$work/drive_S/TARVEX/TARVEX4.SYS"
  export QVSERVERSOCKET=$socket QVDRIVE_C=$work/drive_C QVDRIVE_S=$work/drive_S QVVOL=S
  export TARVEX_REGISTRY=$work/settings.ini TARVEX_PASSWORD=$1
}
