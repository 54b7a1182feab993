#!/usr/bin/env bash
# Lays the built program into a program folder: the program and the
# maintainer's program, tmp/, archive/ and a fresh dbf/. A dbf/ that exists is
# never touched. Usage: prepare-folder.sh BUILD_DIR FOLDER
set -euo pipefail
build="$1"
folder="$2"

mkdir -p "$folder/tmp" "$folder/archive"
install -m 755 "$build/src/voskel" "$folder/voskel"
if [ -x "$build/tools/voskel-maint" ]; then
    install -m 755 "$build/tools/voskel-maint" "$folder/voskel-maint"
fi
if [ -e "$folder/dbf" ]; then
    echo "The data folder $folder/dbf is kept as it is."
else
    cp -r "$build/fresh/dbf" "$folder/dbf"
    echo "A fresh data folder was laid in $folder/dbf"
fi
