#!/usr/bin/env bash
# Installs the Debian packages Tavrix needs to build, test and run, and only those that are
# missing. Runs non-interactively; needs root (or sudo) on a Debian 12 machine.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev qt6-translations-l10n libgl1-mesa-dev
  fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev libqhull-dev
  poppler-utils
  libgmp-dev
  xvfb xauth
)

# Extra packages for a caller's purpose, e.g. "fuzz" needs clang's libFuzzer runtime.
for extra in "$@"; do
  case "$extra" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    oracle) packages+=(libqhull-dev) ;;
    *) echo "install-deps: unknown extra '$extra'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
