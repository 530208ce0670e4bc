#!/usr/bin/env bash
# Builds the libFuzzer target for page reading, link scanning and page rewriting with clang and
# AddressSanitizer/UndefinedBehaviorSanitizer, and runs it for N seconds (default 60) on a copy of
# fuzz/corpus. Inputs that crash go to build/fuzz/findings/; keep each as a file in
# fuzz/regressions/, which the import tests replay.
# Usage: tools/fuzz.sh [seconds] [extra libFuzzer options...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true

"$here/tools/install-deps.sh" fuzz
build="$here/build/fuzz"
CC=clang CXX=clang++ cmake -S "$here/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None
cmake --build "$build" --target scan_fuzzer

# The fuzzer adds what it finds to its working corpus; the seeds in the repository stay as they are.
mkdir -p "$build/corpus" "$build/findings"
cp -n "$here"/fuzz/corpus/* "$build/corpus/" 2>/dev/null || true
cd "$build"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ./scan_fuzzer -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$build/findings/" -print_final_stats=1 "$@" "$build/corpus" "$here/fuzz/regressions"
