#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first under the
# sanitizers, then the Debian package, then the normal build, whose ctest
# summary closes the output.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

quintaro_install
echo "== Build"
quintaro_build
echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)"
quintaro_build_sanitized

echo "== Tests under the sanitizers"
(cd "$QUINTARO_ASAN_BUILD" &&
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --parallel "$(nproc)")

echo "== Debian package"
quintaro_package
echo "== lintian"
quintaro_lintian

echo "== Tests"
cd "$QUINTARO_BUILD"
ctest --output-on-failure --parallel "$(nproc)"
