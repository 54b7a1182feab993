#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, checks the format
# and runs every test without a display.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh test

cmake --preset release >/dev/null
cmake --build --preset release

echo "Checking the format"
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror

export QT_QPA_PLATFORM=offscreen
ctest --preset release

echo "Starting the program on a prepared folder"
tools/smoke-start.sh build/release
