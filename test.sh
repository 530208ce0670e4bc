#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; exits non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/tools/install-deps.sh" test
cmake -S "$here" -B "$here/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAGORO_BUILD_TESTS=ON
cmake --build "$here/build/test"
cd "$here/build/test"
ctest --output-on-failure -j "$(nproc)" --timeout 600
