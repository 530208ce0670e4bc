#!/usr/bin/env bash
# Installs the Debian packages Pagoro needs to build, run and test, skipping those already there.
# Usage: tools/install-deps.sh [build|test|fuzz|package]
set -euo pipefail

# qt6-websockets-dev and liblz4-dev: the browser bridge (DevTools WebSocket, Firefox's session store).
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-websockets-dev liblz4-dev libcurl4-openssl-dev libssl-dev zlib1g-dev)
# chromium: the report pages and slide shows are loaded in headless Chromium by the browser tests,
# which also drive it through its debugging port; xdg-utils: xdg-mime names the desktop's browser.
# shared-mime-info and desktop-file-utils: the installation tests rebuild the desktop's caches.
# mscompress: the installer's SZDD compression is checked against mscompress and msexpand.
# lintian, man-db and dpkg-dev: the Debian package is built (dpkg-shlibdeps finds its dependencies)
# and checked, its manual page rendered. openssl: its s_server is the HTTPS server of the
# certificate tests. nodejs and npm: the web archive tests read the WARC files with npm's warcio
# and replay the package with npm's replaywebpage, which tests/e2e/warcio-setup.sh and
# tests/e2e/replaywebpage-setup.sh put into the build directory. fonts-dejavu-core: a font file
# the rendering tests serve; doxygen: its HTML, whose navigation tree scripts build, is rendered.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev python3 python3-pyftpdlib xdg-user-dirs chromium
               shared-mime-info desktop-file-utils xdg-utils mscompress lintian man-db dpkg-dev openssl
               fonts-dejavu-core doxygen)
# clang with its runtime libraries brings libFuzzer and the sanitizers for tools/fuzz.sh.
fuzz_packages=(clang libclang-rt-dev)
# dpkg-dev: cpack names the package's dependencies with dpkg-shlibdeps.
package_packages=(dpkg-dev)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = test ]; then
  wanted+=("${test_packages[@]}")
  # A Node.js that came with its own npm (as from NodeSource) conflicts with Debian's npm package:
  # Debian's are installed only where no npm is found.
  if ! command -v npm >/dev/null 2>&1; then wanted+=(nodejs npm); fi
elif [ "${1:-build}" = fuzz ]; then
  wanted+=("${fuzz_packages[@]}")
elif [ "${1:-build}" = package ]; then
  wanted+=("${package_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
