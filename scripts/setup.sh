#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what is missing and builds.
# Sourced, not run: it sets QUINTARO_ROOT and QUINTARO_BUILD.

QUINTARO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUINTARO_BUILD=${QUINTARO_BUILD:-$QUINTARO_ROOT/build}

# Debian packages the build, the tests and the program need.
QUINTARO_PACKAGES=(
  cmake g++ make ninja-build pkg-config
  libgtest-dev
  qt6-base-dev libgl-dev
  xvfb xauth xdotool x11-utils
)

quintaro_install() {
  local missing=() pkg
  for pkg in "${QUINTARO_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local line="apt-get install -y ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing. Install them as root, then run this again:" >&2
    echo "  apt-get update && $line" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
    echo "Installing failed. Try by hand: apt-get update && $line" >&2
    exit 1
  }
}

quintaro_build() {
  local dir=${1:-$QUINTARO_BUILD}; shift || true
  cmake -S "$QUINTARO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null &&
    cmake --build "$dir" --parallel "$(nproc)"
}
