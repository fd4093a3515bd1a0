#!/usr/bin/env bash
# Builds the fuzz targets under the address and undefined-behaviour sanitizers, writes their seeds with the library
# itself, and runs each target for a while:
#
#     scripts/fuzz.sh [SECONDS [TARGET...]]
#
# SECONDS is the time of each target (60 by default); without TARGETs every target runs. FUZZ_JOBS (2 by default) is
# the number of fuzzing processes per target. A run ends at the first input that crashes, leaks, takes longer than
# 5 s or asks for more than 512 MiB at once; the input lands in crashes/TARGET/ of the build folder, which is
# build/fuzz unless FUZZ_BUILD names another. Once its fault is mended, the input goes into fuzz/regressions/TARGET/,
# where the hardening tests replay it in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
if [ $# -gt 0 ]; then shift; fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(model_file schema_package xml_schema length_text date_text); fi
jobs=${FUZZ_JOBS:-2}
build="${FUZZ_BUILD:-$root/build/fuzz}"

scripts/install-packages.sh clang libclang-rt-14-dev llvm-14
cmake --preset fuzz -B "$build" -S "$root"
cmake --build "$build" -j "${BUILD_JOBS:-3}"
rm -rf "$build/seeds"
"$build/fuzz/make_fuzz_seeds" "$build/seeds"

# The targets save what they read, and every save flushes to disk: a folder in memory keeps the flushes of a busy
# disk from counting against an input's 5 s.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export LSAN_OPTIONS="suppressions=$root/tests/leak_suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1"
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes" "$build/logs/$target"
  inputs=("$corpus" "$build/seeds/$target")
  if [ -d "$root/fuzz/regressions/$target" ]; then inputs+=("$root/fuzz/regressions/$target"); fi
  echo "== $target: $seconds s, $jobs jobs"
  started=$(date +%s)
  (cd "$build/logs/$target" &&
    "$build/fuzz/fuzz_$target" "${inputs[@]}" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" -timeout=5 \
      -malloc_limit_mb=512 -rss_limit_mb=2048 -artifact_prefix="$crashes/") || status=1
  echo "== $target ran $(($(date +%s) - started)) s; logs in $build/logs/$target"
done
exit $status
