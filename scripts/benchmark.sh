#!/usr/bin/env bash
# Installs what is missing, builds the optimised library with its benchmarks, and runs every case at a tenth of its
# size and at its full size. Fails when ten times the work of a case costs more than 15 times the processor time.
# Arguments go to the benchmark program: `scripts/benchmark.sh --benchmark_filter=fill` runs the fill's cases.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh

cmake --preset release
cmake --build --preset release --target brixelon_benchmarks
build/release/benchmarks/brixelon_benchmarks "$@"
