#!/usr/bin/env bash
# Builds the program, prepares its folder and starts it there.
#   ./run.sh [FOLDER]            prepare FOLDER and start the program in it
#   ./run.sh --prepare FOLDER    prepare FOLDER only
# FOLDER defaults to voskel in the user's data directory. Preparing lays the
# program there with tmp/, archive/ and a fresh dbf/; an existing dbf/ is never
# touched.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")" && pwd)"

prepare_only=false
if [ "${1:-}" = --prepare ]; then
    prepare_only=true
    shift
    [ $# -ge 1 ] || { echo "Usage: ./run.sh --prepare FOLDER" >&2; exit 2; }
fi
folder="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/voskel}"

"$source_dir/tools/install-deps.sh" run
cmake -S "$source_dir" --preset release -DVOSKEL_TESTS=OFF >/dev/null
cmake --build --preset release --target voskel fresh_data_folder

build="$source_dir/build/release"
mkdir -p "$folder/tmp" "$folder/archive"
install -m 755 "$build/src/voskel" "$folder/voskel"
[ -x "$build/tools/voskel-maint" ] && install -m 755 "$build/tools/voskel-maint" "$folder/voskel-maint"
if [ ! -e "$folder/dbf" ]; then
    cp -r "$build/fresh/dbf" "$folder/dbf"
    echo "A fresh data folder was laid in $folder/dbf"
fi
echo "The program is in $folder"

$prepare_only && exit 0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display to show the program on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Start it from a desktop session, or prepare the folder only: ./run.sh --prepare FOLDER" >&2
    exit 1
fi
cd "$folder"
exec ./voskel
