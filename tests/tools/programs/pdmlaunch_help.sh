#!/bin/sh
# pdmlaunch_help.sh PDMLAUNCH: --help is an unknown option of the launch
# bridge (10001, exit status 17); with -ERR its result file says so, and no
# queue file is made.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
TEMP=$tmp "$1" --help -ERR > /dev/null 2>&1
status=$?
[ "$status" -eq 17 ] || { echo "pdmlaunch --help exits $status, not 17"; exit 1; }
grep -q 'Option "--help" is invalid.' "$tmp/PDMBASE.ERR" || { echo "no result file for --help"; exit 1; }
[ -e "$tmp/PDMBASE.DAT" ] && { echo "--help made a queue file"; exit 1; }
exit 0
