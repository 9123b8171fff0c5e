#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first under the
# sanitizers, then the Debian package, then the normal build, whose ctest
# summary closes the output. Warnings are errors in both builds.
#
# usage: scripts/test.sh [--quick]
#   --quick   the developer's loop: the normal build and its tests only (no
#             sanitizer build, no package)
set -euo pipefail
source "$(dirname "$0")/setup.sh"

quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *)
    echo "usage: scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac

quintaro_install
echo "== Build"
quintaro_build "$QUINTARO_BUILD" -DQUINTARO_WERROR=ON
if ! $quick; then
  echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)"
  quintaro_build_sanitized -DQUINTARO_WERROR=ON

  echo "== Tests under the sanitizers"
  (cd "$QUINTARO_ASAN_BUILD" &&
    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --parallel "$(nproc)")

  echo "== Debian package"
  quintaro_package
  echo "== lintian"
  quintaro_lintian
fi

echo "== Tests"
cd "$QUINTARO_BUILD"
ctest --output-on-failure --parallel "$(nproc)"
