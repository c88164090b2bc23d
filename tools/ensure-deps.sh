#!/usr/bin/env bash
# Installs, quietly, what building TALVEROS needs when it is missing.
# Sourced by ./run and ./test.
set -euo pipefail

tv_missing=()
command -v cmake >/dev/null 2>&1 || tv_missing+=(cmake)
command -v g++ >/dev/null 2>&1 || tv_missing+=(g++)
command -v ninja >/dev/null 2>&1 || tv_missing+=(ninja-build)
[ -e /usr/include/ncursesw/curses.h ] || [ -e /usr/include/curses.h ] || tv_missing+=(libncurses-dev)
[ -e /usr/include/gtest/gtest.h ] || tv_missing+=(googletest libgtest-dev libgmock-dev)
[ -e /usr/include/benchmark/benchmark.h ] || tv_missing+=(libbenchmark-dev)
if [ "${TV_NEED_CLANG:-0}" = 1 ]; then
  command -v clang++ >/dev/null 2>&1 || tv_missing+=(clang)
fi

if [ ${#tv_missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "TALVEROS needs these packages: ${tv_missing[*]} (run as root, or install them)." >&2
    exit 1
  fi
  tv_sudo=""
  [ "$(id -u)" = 0 ] || tv_sudo=sudo
  echo "Installing ${tv_missing[*]} ..." >&2
  if ! { $tv_sudo apt-get update -qq && \
         DEBIAN_FRONTEND=noninteractive $tv_sudo apt-get install -y -qq "${tv_missing[@]}"; } >/tmp/talveros-apt.log 2>&1; then
    echo "Could not install ${tv_missing[*]}; see /tmp/talveros-apt.log." >&2
    exit 1
  fi
fi
