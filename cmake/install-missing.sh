#!/bin/sh
# install-missing.sh PACKAGE...
# Installs, through apt-get (as root), those of the Debian packages that are
# not installed yet; does nothing when all are there.
missing=""
for p in "$@"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
