#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own build folder and runs one of them for a bounded
# time. Fails on a crash, a leak, a hang (-timeout) or too much memory.
# Usage: run_fuzz.sh <build folder> <xpath_parser|vexa_host_script|doc_loader|client_call> [seconds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$1"
target="$2"
seconds="${3:-5}"
cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j4
mkdir -p "$build/corpus-$target"
cd "$build"
common=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
case "$target" in
xpath_parser)
  # Expressions up to the longest the settings allow (10000 bytes), tried from the start (the
  # corpus holds two long seeds).
  ./xpath_parser_fuzz "${common[@]}" -max_len=10240 -len_control=0 -dict="$here/xpath.dict" \
    "corpus-$target" "$here/corpus/xpath_parser" ;;
vexa_host_script)
  ./vexa_host_script_fuzz "${common[@]}" -max_len=4096 "corpus-$target" "$here/corpus/vexa_host_script" ;;
doc_loader)
  # Seeded with the test fixtures and everything under resources/ (documents, samples, settings).
  ./doc_loader_fuzz "${common[@]}" -max_len=32768 -dict="$here/doc_loader.dict" "corpus-$target" "$here/corpus/doc_loader" \
    "$root/tests/fixtures" "$root/resources" ;;
client_call)
  # Call texts up to 64 KB, far beyond the longest the interface reads.
  ./client_call_fuzz "${common[@]}" -max_len=65536 -dict="$here/client_call.dict" "corpus-$target" \
    "$here/corpus/client_call" ;;
*)
  echo "unknown fuzz target $target" >&2; exit 2 ;;
esac
