#!/bin/sh
# Writes a PNG picture of every window of Pagoro, in English and in German, into DIR, drawn on Qt's
# offscreen platform (no display needed). Builds what it needs in build/screenshots.
#   tools/screenshot.sh DIR
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
build=${PAGORO_SCREENSHOT_BUILD:-$root/build/screenshots}

launcher=
if command -v ccache >/dev/null 2>&1; then launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache; fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAGORO_BUILD_TESTS=ON $launcher >/dev/null
cmake --build "$build" --target ui_tests

QT_QPA_PLATFORM=offscreen PAGORO_SCREENSHOT_DIR="$out" \
    "$build/tests/ui_tests" --gtest_filter='Screenshots.*' --gtest_brief=1
ls -1 "$out"/*.png
