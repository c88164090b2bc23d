#!/usr/bin/env bash
# Puts the shipped files into a data directory as ./run does before each
# start. A new office (none of its tables there yet) gets every shipped file,
# never over a file already there. An existing office gets nothing, except a
# settings file when it has none: the shipped RENMEMOR.RES, which the
# program takes as its RENMEMOR.MEM. Names are matched in any case, as DOS
# wrote them.
#   tools/ship-into.sh SHIPPED_DIR DATA_DIR
set -euo pipefail
shipped="$1"
data="$2"

# Globbing without a command, so that a start costs no process: the dot of
# every name becomes "[.]" so that the name is a pattern, matched in any case.
shopt -s nocaseglob nullglob
there() {
  local f
  for f in "$data"/${1//./[.]}; do [ -e "$f" ] && return 0; done
  return 1
}

new_office=yes
for table in LISTA16.DBF RENTA16.DBF RENTEXTO.DBF RENTABLA.DBF; do
  if there "$table"; then new_office=no; fi
done

if [ "$new_office" = yes ]; then
  for f in "$shipped"/*; do
    [ -e "$f" ] || continue
    there "$(basename "$f")" || cp "$f" "$data/"
  done
elif ! there RENMEMOR.MEM && ! there RENMEMOR.RES && [ -e "$shipped/RENMEMOR.RES" ]; then
  cp "$shipped/RENMEMOR.RES" "$data/"
fi
