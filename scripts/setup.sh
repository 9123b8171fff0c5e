#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what is missing and builds.
# Sourced, not run: it sets QUINTARO_ROOT, QUINTARO_BUILD and QUINTARO_ASAN_BUILD.

QUINTARO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUINTARO_BUILD=${QUINTARO_BUILD:-$QUINTARO_ROOT/build}
QUINTARO_ASAN_BUILD=${QUINTARO_ASAN_BUILD:-$QUINTARO_ROOT/build-asan}

# Debian packages the build, the tests and the program need. clang with its
# runtime libraries builds the sanitizer and fuzzing build of the tests; llvm
# brings the symbolizer that puts file and line into the sanitizers' reports.
# The end-to-end test drives the installed program on a virtual display (xvfb,
# xdotool, imagemagick for the screenshots, libx11-dev for its close helper,
# openbox as the window manager the windows are tried under);
# appstream, desktop-file-utils and shared-mime-info check the installed
# metadata; dpkg-dev computes the Debian package's dependencies, and lintian
# checks the package. fonts-wine has the narrow font the windows were laid out
# for (the package depends on it too).
# qt6-svg-dev draws the SVG pictures of solutions; poppler-utils' pdfinfo
# counts the pages of a PDF sheet in the tests.
QUINTARO_PACKAGES=(
  cmake g++ make ninja-build pkg-config
  libgtest-dev
  clang libclang-rt-dev llvm
  qt6-base-dev qt6-svg-dev libgl-dev fonts-wine poppler-utils
  xvfb xauth xdotool x11-utils imagemagick libx11-dev openbox
  appstream desktop-file-utils shared-mime-info dpkg-dev lintian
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

# The engine, the command-line solver, their tests and the fuzz targets, built
# by clang with AddressSanitizer and UndefinedBehaviorSanitizer. No window
# program: the checks are for our own code, and Qt's libraries are not built
# with the sanitizers.
quintaro_build_sanitized() {
  quintaro_build "$QUINTARO_ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUINTARO_UI=OFF -DQUINTARO_SANITIZE=ON "$@"
}

# The Debian package, from the normal build, checked without installing it:
# unpacked, its solver must give the 5x12 rectangle's count, and the menu
# entry and the icon must be where the desktop looks for them.
quintaro_package() {
  local dir=${1:-$QUINTARO_BUILD} deb unpacked count
  rm -f "$dir"/quintaro_*.deb
  local log="$dir/cpack.log"
  (cd "$dir" && cpack -G DEB) >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  deb=$(ls "$dir"/quintaro_*.deb)
  unpacked=$(mktemp -d)
  dpkg-deb -x "$deb" "$unpacked"
  count=$("$unpacked/usr/games/quintaro-solve" 3 --quiet)
  local ok=true file
  [ "$count" = 1010 ] || { echo "the packaged quintaro-solve counts $count, not 1010" >&2; ok=false; }
  # It finds its drawing module relative to itself, wherever the tree lies.
  "$unpacked/usr/games/quintaro-solve" 3 --quiet --limit 2 --picture "$unpacked/sheet.svg" >/dev/null &&
    grep -q '<svg' "$unpacked/sheet.svg" || { echo "the packaged quintaro-solve draws no picture" >&2; ok=false; }
  for file in usr/games/quintaro usr/share/applications/org.quintaro.Quintaro.desktop \
    usr/share/icons/hicolor/48x48/apps/org.quintaro.Quintaro.png \
    usr/share/icons/hicolor/scalable/apps/org.quintaro.Quintaro.svg \
    usr/share/mime/packages/org.quintaro.Quintaro.xml; do
    [ -e "$unpacked/$file" ] || { echo "the package lacks /$file" >&2; ok=false; }
  done
  [ -n "$(dpkg-deb -f "$deb" Depends)" ] || { echo "the package has no dependencies" >&2; ok=false; }
  rm -rf "$unpacked"
  $ok && echo "$deb"
}

# Debian's own checks of the package: any error fails. The remaining
# warnings are printed; the informational tags are left out.
quintaro_lintian() {
  local deb out status=0
  deb=$(ls "${1:-$QUINTARO_BUILD}"/quintaro_*.deb)
  out=$(lintian --fail-on error "$deb" 2>&1) || status=$?
  # Its note that it runs as root, as set-up and CI do, says nothing about the
  # package.
  grep -v '^running with root privileges' <<<"$out" || true
  [ $status -eq 0 ] || echo "lintian found errors in $deb" >&2
  return $status
}
