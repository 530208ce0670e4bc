#!/usr/bin/env bash
# Builds Pagoro in Release when something changed and runs it with the given arguments.
# The first call installs missing Debian packages and configures the build (build/release, or
# $PAGORO_BUILD_DIR); later calls only let Ninja look for changes, and print nothing when there
# are none, so a script may call this as often as it likes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${PAGORO_BUILD_DIR:-$here/build/release}"
program="$build/src/app/Pagoro"
if [ ! -f "$build/build.ninja" ]; then
    "$here/tools/install-deps.sh" build >&2
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGORO_BUILD_TESTS=OFF >/dev/null
fi
# "--package": the Debian package pagoro_<version>_amd64.deb of this build, written into the build
# directory; its path is printed.
if [ "${1:-}" = --package ]; then
    "$here/tools/install-deps.sh" package >&2
    ninja -C "$build" >&2
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build" >&2
    ls "$build"/pagoro_*_amd64.deb
    exit 0
fi
# Ninja configures again by itself when a CMakeLists.txt changed. Its lines for a build without
# work are dropped; everything else (progress, errors) goes to standard error.
ninja -C "$build" Pagoro 2>&1 |
    { grep -v -e '^ninja: Entering directory' -e '^ninja: no work to do\.' -e 'Re-checking globbed directories' || true; } >&2
exec "$program" "$@"
