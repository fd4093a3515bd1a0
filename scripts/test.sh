#!/usr/bin/env bash
# Installs what is missing, checks the format, then builds and runs every test twice: optimised, and under the
# sanitizers. Arguments go to CTest: `scripts/test.sh -L topology` runs one folder's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths inside the tree reach the compiler cache relative to it, so that clones in other folders share its entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

scripts/install-packages.sh clang clang-format libclang-rt-14-dev llvm-14

find . -path ./build -prune -o \( -name '*.h' -o -name '*.c' -o -name '*.cpp' \) -print0 |
  xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run --Werror

for preset in release sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" --parallel "$(nproc)" "$@"
done
