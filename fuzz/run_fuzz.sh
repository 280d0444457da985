#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs each for a bounded time
# (the XPath parser's for the seconds given, vexa-host's script parser's for half of them). Fails on a crash, a leak, a hang (-timeout) or too much memory.
# Usage: run_fuzz.sh <build folder> [seconds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="${2:-20}"
cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j4
mkdir -p "$build/corpus" "$build/corpus_script"
cd "$build"
./xpath_parser_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$here/xpath.dict" -print_final_stats=1 corpus "$here/corpus/xpath_parser"
./vexa_host_script_fuzz -max_total_time="$(( (seconds + 1) / 2 ))" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 corpus_script "$here/corpus/vexa_host_script"
