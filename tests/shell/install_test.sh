#!/usr/bin/env bash
# What `cmake --install` lays under a prefix: the starter in bin, the program
# with its viewer and ship-into beside it in libexec/talveros, the shipped
# files a new office starts from in share/talveros/shipped.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
want() {  # test, path
  if ! [ "$1" "$prefix/$2" ]; then echo "FAIL: $prefix/$2 ($1)"; failures=$((failures + 1)); fi
}
want -x bin/talveros
for f in talveros talveros-ver ship-into.sh calc-dump; do want -x "libexec/talveros/$f"; done
for f in LISTA16.RES RENTA16.RES RENTEXTO.DBF RENTABLA.DBF RENMEMOR.RES EMPDN16.DBF EMPDS16.DBF EMPEM16.DBF AGREM16.DBF; do
  want -s "share/talveros/shipped/$f"
done
# The starter, called through a link, fills a new data directory from the
# shipped files and starts the program in it (a stand-in here, which only
# says where it runs).
printf '#!/bin/sh\npwd > "$STARTED"\n' > "$prefix/libexec/talveros/talveros"
ln -s "$prefix/bin/talveros" "$prefix/link"
data="$prefix/office/RENTA16"
STARTED="$prefix/started" "$prefix/link" "$data"
[ "$(cat "$prefix/started")" = "$data" ] || { echo "FAIL: the program did not start in $data"; failures=$((failures + 1)); }
want -s office/RENTA16/RENTEXTO.DBF
want -s office/RENTA16/RENMEMOR.RES
[ "$failures" = 0 ] && echo "install layout: 1 passed, 0 failed"
exit "$failures"
