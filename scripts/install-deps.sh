#!/usr/bin/env bash
# Installs the Debian packages that building and testing Glossmill need.
# Only packages that are missing are installed; the script says which.
set -euo pipefail

packages=(
  make cmake ninja-build g++ clang libclang-rt-14-dev   # native build, fuzzers
  clang-format                                          # the format check of make test
  libgtest-dev googletest libbenchmark-dev              # unit tests, benchmarks, gtest sources for cross builds
  g++-mingw-w64-i686 g++-mingw-w64-x86-64               # the plug-ins, the windows test tier
  binutils-mingw-w64-i686                               # objdump for the deliverables check
  wine64                                                # runs the windows test tier
  g++-multilib qemu-user                                # the 32-bit game simulation
  zip unzip                                             # the release archive and its test
  libreoffice-calc-nogui                                # the files spreadsheets save, in the tests
  libcli11-dev                                          # the tool's option parser (header-only)
  unicode-data                                          # CaseFolding.txt and UnicodeData.txt: the tool's letter case and character names
)

missing=()
for p in "${packages[@]}"; do
  [[ "$p" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
