#!/usr/bin/env bash
# Installs, with apt, whatever the build, the tests and the tool still lack on a Debian machine.
# Packages already present are left alone; sudo is used when not running as root.
# Usage: install-deps.sh [fuzz]   (fuzz: also clang 14 and its libFuzzer, for make fuzz)
set -euo pipefail

packages=(
  g++ cmake make python3 clang-format
  qt6-base-dev libpugixml-dev libssl-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic poppler-utils
)
case "${1:-}" in
  "") ;;
  fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
  *) echo "install-deps.sh: unknown package set '$1' (known: fuzz)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
