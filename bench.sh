#!/usr/bin/env bash
# Builds the benchmark in build/bench (Release with debug information), makes
# the made-up bank of fifteen years once (again only when its maker changes),
# times the program's operations beside their yardsticks and prints the table
# of ratios. Arguments go to Google Benchmark, e.g. --benchmark_filter=check.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh bench

cmake --preset bench >/dev/null
cmake --build --preset bench --target voskel_bench bench_banks
build/bench/bench/voskel_bench build/bench/banks build/bench/work "$@"
