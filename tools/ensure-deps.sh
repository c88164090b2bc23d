#!/usr/bin/env bash
# Installs, quietly, what building TALVEROS needs when it is missing.
# Sourced by ./run, which builds the program alone, and by ./test, which sets
# TV_FOR_TESTS=1 first and builds the tests and the benchmarks as well.
set -euo pipefail

tv_missing=()
command -v cmake >/dev/null 2>&1 || tv_missing+=(cmake)
command -v g++ >/dev/null 2>&1 || tv_missing+=(g++)
command -v ninja >/dev/null 2>&1 || tv_missing+=(ninja-build)
[ -e /usr/include/ncursesw/curses.h ] || [ -e /usr/include/curses.h ] || tv_missing+=(libncurses-dev)
if [ "${TV_FOR_TESTS:-0}" = 1 ]; then
  [ -e /usr/include/gtest/gtest.h ] || tv_missing+=(googletest libgtest-dev libgmock-dev)
  [ -e /usr/include/benchmark/benchmark.h ] || tv_missing+=(libbenchmark-dev)
  # The definition the tests make their Spanish locale from (localedef).
  [ -e /usr/share/i18n/locales/es_ES ] || tv_missing+=(locales)
fi
if [ "${TV_NEED_CLANG:-0}" = 1 ]; then
  command -v clang++ >/dev/null 2>&1 || tv_missing+=(clang)
fi

if [ ${#tv_missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "TALVEROS necesita estos paquetes: ${tv_missing[*]} (ejecute como root, o instálelos)." >&2
    exit 1
  fi
  tv_sudo=""
  [ "$(id -u)" = 0 ] || tv_sudo=sudo
  echo "Instalando ${tv_missing[*]} ..." >&2
  if ! { $tv_sudo apt-get update -qq && \
         DEBIAN_FRONTEND=noninteractive $tv_sudo apt-get install -y -qq "${tv_missing[@]}"; } >/tmp/talveros-apt.log 2>&1; then
    echo "No se han podido instalar ${tv_missing[*]}; vea /tmp/talveros-apt.log." >&2
    exit 1
  fi
fi
