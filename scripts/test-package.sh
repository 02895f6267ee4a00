#!/usr/bin/env bash
# Builds the Debian package from the build folder, installs it with apt-get
# as a user would, checks the desktop entry, the metainfo and the project
# MIME type, builds a test project's web folder with the installed program,
# and removes the package again.
#   scripts/test-package.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="$(cd "${1:-build}" && pwd)"
app_id="example.brasswing.Letterloom"

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

work="$(mktemp -d)"
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 remove -y letterloom >/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" >/dev/null)
package="$(ls "$work"/letterloom_*.deb)"
echo "package: $(basename "$package")"
echo "depends: $(dpkg-deb -f "$package" Depends)"

DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y "$package" >/dev/null
installed=1

desktop-file-validate "/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
  test -f "/usr/share/icons/hicolor/$size/apps/$app_id.png"
done
test -f "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"

# A project file, named like any XML file, is told apart by its root element.
mkdir -p "$work/site"
cp tests/package/Headings.xml "$work/site/Headings.xml"
echo '<?xml version="1.0"?><notes/>' >"$work/site/notes.xml"
type_of() { gio info -a standard::content-type "$1" | awk '/standard::content-type/ {print $2}'; }
[ "$(type_of "$work/site/Headings.xml")" = "application/x-letterloom-project" ] ||
  { echo "Headings.xml is $(type_of "$work/site/Headings.xml")" >&2; exit 1; }
[ "$(type_of "$work/site/notes.xml")" != "application/x-letterloom-project" ]
grep -q "application/x-letterloom-project=$app_id.desktop" /usr/share/applications/mimeinfo.cache

# The installed program finds its shipped folders under share/letterloom.
HOME="$work/home" letterloom --build "$work/site/Headings.xml"
test -s "$work/site/Headings files/Headings.html"
test -s "$work/site/Headings files/letterloomdata/sifr.js"
ls "$work/site/Headings files/letterloomdata/fonts/"*.swf >/dev/null
env -u DISPLAY letterloom --help | grep -q -- "--log=verbose"
echo "package: installed, checked and removed again"
