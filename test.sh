#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, checks the format
# and runs every test without a display: once in the release build, and once
# more under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh test

cmake --preset release >/dev/null
cmake --build --preset release
cmake --preset debug >/dev/null
cmake --build --preset debug

echo "Checking the format"
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror

export QT_QPA_PLATFORM=offscreen
ctest --preset release

echo "Running the tests under the sanitizers"
# Any finding ends the test with a failing status; leaks count as findings.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset debug

echo "Starting the program on a prepared folder"
tools/smoke-start.sh build/release
