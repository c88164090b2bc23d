#!/usr/bin/env bash
# Puts the shipped files into a data directory as ./run does before each
# start. A new office (none of its tables there yet) gets every shipped file,
# never over a file already there. An existing office gets nothing, except a
# settings file when it has none (the shipped RENMEMOR.RES, which the
# program takes as its RENMEMOR.MEM) and the marker RENSOLO1.NEG when it
# lacks it, which nothing reads but the configuration screen's copy. Names
# are matched in any case, as DOS wrote them.
# Copies are 664, group-writable as every file of an office's folder (see
# office-folder.sh); a copy that fails ends the start with status 1.
#   tools/ship-into.sh SHIPPED_DIR DATA_DIR
set -euo pipefail
umask 002
shipped="$1"
data="$2"

copy() {
  local why
  why="$(cp -- "$1" "$data/" 2>&1 && chmod 664 -- "$data/$(basename "$1")" 2>&1)" || {
    echo "TALVEROS: no se ha podido copiar $(basename "$1") en la carpeta de datos $data ($why)." >&2
    exit 1
  }
}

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
    there "$(basename "$f")" || copy "$f"
  done
else
  if ! there RENMEMOR.MEM && ! there RENMEMOR.RES && [ -e "$shipped/RENMEMOR.RES" ]; then
    copy "$shipped/RENMEMOR.RES"
  fi
  if ! there RENSOLO1.NEG && [ -e "$shipped/RENSOLO1.NEG" ]; then
    copy "$shipped/RENSOLO1.NEG"
  fi
fi
