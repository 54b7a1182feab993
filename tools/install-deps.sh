#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing needs and
# that are not there yet. Usage: install-deps.sh run|test|bench
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libsodium-dev
       libexpected-dev p7zip-full)
run=(fonts-dejavu-core fonts-liberation2)
test=(git googletest libgtest-dev libbenchmark-dev clang-format python3 python3-dbfread python3-dbf
      xvfb xauth xdotool libreoffice-writer-nogui poppler-utils shapelib libshp-dev)
bench=(libbenchmark-dev libshp-dev)

wanted=("${build[@]}" "${run[@]}")
case "${1:-run}" in
    test) wanted+=("${test[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
esac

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
