#!/usr/bin/env bash
# What tools/ship-into.sh puts into a data directory: every shipped file into
# a new office, never over a file there; into an existing office only the
# settings file and the marker RENSOLO1.NEG it lacks.
set -euo pipefail
tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shipped="$work/shipped"
mkdir "$shipped"
for f in LISTA16.RES RENTA16.RES RENTEXTO.DBF RENTABLA.DBF RENMEMOR.RES RENSOLO1.NEG; do echo "shipped $f" >"$shipped/$f"; done

failures=0
expect() {  # case, data dir, expected listing "NAME=content ..."
  local got
  got="$(cd "$2" && for f in $(ls | sort); do printf '%s=%s ' "$f" "$(cat "$f")"; done)"
  if [ "$got" != "$3" ]; then
    echo "FAIL $1"; echo "  expected: $3"; echo "  got:      $got"; failures=$((failures + 1))
  fi
}
office() { local d="$work/$1"; mkdir "$d"; shift; for f in "$@"; do echo "own" >"$d/$f"; done; echo "$d"; }

d="$(office new)"
"$tool" "$shipped" "$d"
expect "a new office gets every shipped file" "$d" \
  "LISTA16.RES=shipped LISTA16.RES RENMEMOR.RES=shipped RENMEMOR.RES RENSOLO1.NEG=shipped RENSOLO1.NEG RENTA16.RES=shipped RENTA16.RES RENTABLA.DBF=shipped RENTABLA.DBF RENTEXTO.DBF=shipped RENTEXTO.DBF "

d="$(office new-with-settings RENMEMOR.RES)"
"$tool" "$shipped" "$d"
expect "a file already there is kept" "$d" \
  "LISTA16.RES=shipped LISTA16.RES RENMEMOR.RES=own RENSOLO1.NEG=shipped RENSOLO1.NEG RENTA16.RES=shipped RENTA16.RES RENTABLA.DBF=shipped RENTABLA.DBF RENTEXTO.DBF=shipped RENTEXTO.DBF "

d="$(office existing lista16.dbf RENTA16.DBF RENTEXTO.DBF RENTABLA.DBF RENMEMOR.MEM rensolo1.neg)"
"$tool" "$shipped" "$d"
expect "an existing office gets nothing" "$d" \
  "RENMEMOR.MEM=own RENTA16.DBF=own RENTABLA.DBF=own RENTEXTO.DBF=own lista16.dbf=own rensolo1.neg=own "

d="$(office without-settings LISTA16.DBF RENTA16.DBF RENTEXTO.DBF RENTABLA.DBF)"
"$tool" "$shipped" "$d"
expect "an existing office without settings and marker gets those only" "$d" \
  "LISTA16.DBF=own RENMEMOR.RES=shipped RENMEMOR.RES RENSOLO1.NEG=shipped RENSOLO1.NEG RENTA16.DBF=own RENTABLA.DBF=own RENTEXTO.DBF=own "

exit "$failures"
