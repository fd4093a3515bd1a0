#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds the library and the two examples, and runs them: `house` builds a
# small house and saves build/example/house.bxm, and `to_obj` converts that file to build/example/house.obj, with
# its material library and textures beside it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh
cmake --preset release
cmake --build --preset release --target house to_obj
mkdir -p build/example
build/release/examples/house build/example/house.bxm build/example/roof_tiles.png
build/release/examples/to_obj build/example/house.bxm build/example/house.obj
