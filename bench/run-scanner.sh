#!/usr/bin/env bash
# Builds the link scanner benchmarks in Release and runs them; extra arguments go to the benchmark
# program (for example --benchmark_filter=BM_Scan/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/bench-release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGORO_BUILD_TESTS=OFF -DPAGORO_BUILD_BENCH=ON
cmake --build "$build" --target scanner_bench
"$build/bench/scanner_bench" "$@"
