#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quintaro.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

quintaro_install
quintaro_build
if [ -x "$QUINTARO_BUILD/quintaro" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$QUINTARO_BUILD/quintaro"
fi
if [ -x "$QUINTARO_BUILD/quintaro" ]; then
  echo "No display found (DISPLAY is not set); solving with the command-line solver instead."
fi
exec "$QUINTARO_BUILD/quintaro-solve" "5x12 rectangle"
