#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
  fi
}

install_missing build-essential cmake pkg-config git libgtest-dev libgmock-dev libbenchmark-dev \
  libncurses-dev libregina3-dev regina-rexx libvterm-dev tmux clang python3

# The fuzzing build links clang's sanitizer and libFuzzer runtimes, which come
# in a package named after clang's major version: take the one that matches
# the clang installed (14 on Debian 12, newer on later releases).
clang_major="$(clang -dumpversion | cut -d. -f1)"
if [[ ! "$clang_major" =~ ^[0-9]+$ ]]; then
  echo "cannot tell the version of clang from: $(clang -dumpversion)" >&2
  exit 1
fi
install_missing "libclang-rt-${clang_major}-dev"
