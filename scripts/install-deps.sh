#!/usr/bin/env bash
# Installs, with apt, whatever the build, the tests and the tool still lack on a Debian machine.
# Packages already present are left alone; sudo is used when not running as root.
# Usage: install-deps.sh [fuzz|bench|package]   (fuzz: also clang 14 and its libFuzzer, for make
# fuzz; bench: also nginx, the web server's benchmark anchor, and GNU time, which measures the program's peak memory; package: what make package and
# scripts/check-package.sh use: CPack's dpkg-shlibdeps and file, lintian, curl). The browser tests' playwright-core comes
# from tests/e2e/package-lock.json (npm ci) when its node_modules is missing.
set -euo pipefail

packages=(
  g++ cmake make python3 clang-format
  qt6-base-dev libpugixml-dev libssl-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic qt6-translations-l10n poppler-utils
  chromium
)
case "${1:-}" in
  "") ;;
  fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
  bench) packages+=(nginx time) ;;
  package) packages+=(dpkg-dev file lintian curl) ;;
  *) echo "install-deps.sh: unknown package set '$1' (known: fuzz, bench, package)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Node and npm may come from another source than Debian's packages; only their commands matter.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
e2e="$(cd "$(dirname "$0")/.." && pwd)/tests/e2e"
browser_modules() {
  if [ ! -d "$e2e/node_modules/playwright-core" ]; then
    (cd "$e2e" && npm ci --no-audit --no-fund >/dev/null)
  fi
}
if [ ${#missing[@]} -eq 0 ]; then
  browser_modules
  exit 0
fi

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
browser_modules
