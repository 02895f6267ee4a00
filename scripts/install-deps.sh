#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwxgtk-webview3.2-dev
  libcivetweb-dev
  libfreetype-dev zlib1g-dev libharfbuzz-dev
  # Google's WOFF2 encoder for the web fonts made from font movies.
  libwoff-dev
  # The OpenType sanitizer of Chromium and Firefox judges the web fonts in the tests.
  opentype-sanitizer
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libx11-dev
  locales
  weasyprint python3-markdown
  librsvg2-bin fonts-urw-base35 fonts-dejavu-core x11-utils
  chromium
  # The browser tests also run in Firefox (over WebDriver BiDi) and in
  # WebKitGTK (its MiniBrowser through WebKitWebDriver).
  firefox-esr webkit2gtk-driver
  # The browser tests compare the kit's drawing with ImageMagick's FreeType rendering.
  imagemagick
  # The free fonts the shipped font library is made from (data/Fonts/library.txt).
  fonts-goudybookletter fonts-fanwood fonts-lindenhill fonts-prociono
  fonts-go fonts-open-sans fonts-dejavu-extra fonts-crosextra-caladea fonts-league-spartan
  # More fonts that the font-movie tests read.
  fonts-tuffy
  # GTK itself: the window code asks it about Wayland windows.
  libgtk-3-dev
  # The window session under a real Wayland compositor.
  weston
  # The Debian package: computed dependencies, and the checks of the
  # desktop entry and the metainfo.
  dpkg-dev file desktop-file-utils appstream
  # The sanitizer and fuzzing steps (scripts/sanitize.sh, scripts/fuzz.sh).
  clang libclang-rt-14-dev
)
# The sIFR kit's browser tests run on Node.js; a Node.js that is already
# installed (with its own npm) is kept.
if ! command -v node >/dev/null 2>&1; then packages+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A German locale (decimal comma) for the tests that check that numbers in
# files and generated code do not follow the user's locale.
if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
  echo "Generating the locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
