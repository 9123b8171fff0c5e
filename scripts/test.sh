#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

quintaro_install
quintaro_build
cd "$QUINTARO_BUILD"
ctest --output-on-failure --parallel "$(nproc)"
