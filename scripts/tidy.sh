#!/usr/bin/env bash
# Runs clang-tidy with the project's configuration over the library, the tests and the examples. Arguments narrow
# it to the files whose paths match them: `scripts/tidy.sh model/topology`.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh clang clang-tidy libclang-rt-14-dev
# Precompiled headers of one compiler are unreadable to another's tools, so this tree goes without them.
cmake --preset sanitize -B build/tidy -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
filter="$PWD/(bxapi|model|quillo|platform|tests|examples|benchmarks|fuzz)/"
if (($#)); then filter="$PWD/($(IFS='|'; echo "$*"))"; fi
run-clang-tidy-14 -p build/tidy -quiet -j "$(nproc)" "$filter"
