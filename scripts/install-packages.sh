#!/usr/bin/env bash
# Installs those Debian packages that building the library needs, and any that are named, unless they are there.
set -euo pipefail

packages=(
  g++ make cmake ninja-build ccache locales mold pkg-config
  libabsl-dev libfontconfig-dev libfreeimage-dev libfreetype-dev libgl-dev libglu1-mesa-dev libjpeg-dev
  libminizip-dev libtinyxml-dev zlib1g-dev fonts-dejavu-core tzdata unzip
  libbenchmark-dev libgmock-dev libgtest-dev libosmesa6-dev
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  [[ $(dpkg-query --show --showformat='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

as_root=()
((EUID == 0)) || as_root=(sudo)
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install --yes --no-install-recommends "${missing[@]}"
