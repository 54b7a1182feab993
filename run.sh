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
folder="$(realpath -m "${1:-${XDG_DATA_HOME:-$HOME/.local/share}/voskel}")"
cd "$source_dir"

tools/install-deps.sh run
cmake --preset app >/dev/null
cmake --build --preset app --target voskel voskel-maint fresh_data_folder
tools/prepare-folder.sh build/app "$folder"
echo "The program is in $folder"

$prepare_only && exit 0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display to show the program on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Start it from a desktop session, or prepare the folder only: ./run.sh --prepare FOLDER" >&2
    exit 1
fi
cd "$folder"
exec ./voskel
