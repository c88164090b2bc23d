#!/usr/bin/env bash
# Packs a table and its indexes into one input of fuzz_table_open:
#   pack_table.sh OUT TABLE.DBF [INDEX.NDX ...]
set -euo pipefail
out="$1"
shift
{
  cat "$1"
  shift
  for ndx in "$@"; do
    printf '|NDX|'
    cat "$ndx"
  done
} > "$out"
