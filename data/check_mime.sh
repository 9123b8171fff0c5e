#!/usr/bin/env bash
# The board-file type as a desktop sees it once installed: installs the build
# into a scratch prefix, builds the MIME database of that tree alone, and
# checks that "*.quintaro" is a Quintaro board, a kind of plain text, that the
# menu entry opens it, and that update-mime-database had nothing to say.
#
# usage: check_mime.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
share=$work/prefix/share
package=$share/mime/packages/org.quintaro.Quintaro.xml
[ -f "$package" ] || fail "the install has no ${package#$work/prefix/}"

# Only this tree, so that the note about the search path stays away too.
out=$(XDG_DATA_HOME=$share XDG_DATA_DIRS=$share update-mime-database -V "$share/mime" 2>&1) ||
  fail "update-mime-database failed: $out"
if grep -Eiq "warning|error|unknown|invalid" <<<"$out"; then fail "update-mime-database: $out"; fi
grep -qx "text/x-quintaro-board text/plain" "$share/mime/subclasses" ||
  fail "text/x-quintaro-board is not a subclass of text/plain"
grep -q ":text/x-quintaro-board:\*\.quintaro$" "$share/mime/globs2" || fail "no *.quintaro glob"
[ -f "$share/mime/text/x-quintaro-board.xml" ] || fail "no text/x-quintaro-board in the database"

desktop=$share/applications/org.quintaro.Quintaro.desktop
grep -qx "MimeType=text/x-quintaro-board;" "$desktop" || fail "the menu entry does not open board files"
grep -qx "Exec=quintaro %f" "$desktop" || fail "the menu entry passes no file"
desktop-file-validate "$desktop" || fail "the installed menu entry is not valid"
echo "board files: *.quintaro is text/x-quintaro-board, a text/plain, opened by the menu entry"
