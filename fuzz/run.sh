#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds: ./fuzz/run.sh TARGET SECONDS
# TARGET is table_reader, archive_listing or template_reader. The corpus grows
# in build/fuzz/corpus/TARGET; inputs that crash are written to
# build/fuzz/findings/TARGET. Keep each one, once mended, in tests/data/fuzz/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -ne 2 ]]; then
    echo "usage: $0 TARGET SECONDS" >&2
    exit 2
fi
target=$1
seconds=$2
seeds=tests/data/fuzz/$target
if [[ ! -d $seeds ]]; then
    echo "no such target: $target" >&2
    exit 2
fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVOSKEL_FUZZ=ON -DVOSKEL_TESTS=OFF >/dev/null
cmake --build build/fuzz --target "${target}_fuzzer"

corpus=build/fuzz/corpus/$target
findings=build/fuzz/findings/$target
mkdir -p "$corpus" "$findings"
extra=()
if [[ $target == template_reader ]]; then
    extra+=(resources/templates)
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
exec "build/fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" "${extra[@]}"
