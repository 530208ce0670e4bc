#!/usr/bin/env bash
# Installs what is missing, builds Pagoro in Release and runs it with the given arguments.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/tools/install-deps.sh" build >&2
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGORO_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target Pagoro >&2
exec "$here/build/release/src/app/Pagoro" "$@"
