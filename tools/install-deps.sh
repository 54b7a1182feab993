#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing needs and
# that are not there yet. Usage: install-deps.sh run|test
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libsodium-dev
       libexpected-dev p7zip-full)
run=(fonts-dejavu-core)
test=(git googletest libgtest-dev libbenchmark-dev clang-format python3 python3-dbfread python3-dbf
      xvfb xauth xdotool libreoffice-writer-nogui poppler-utils shapelib libshp-dev)

wanted=("${build[@]}" "${run[@]}")
if [ "${1:-run}" = test ]; then
    wanted+=("${test[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
