#!/usr/bin/env bash
# Runs one fuzz target for a bounded time, from its seeds and what earlier runs found (kept in
# corpus-TARGET of the build folder). Fails on a crash, a leak, a hang (-timeout) or too much
# memory. The test build makes the targets; a build folder without them is built here first.
# Usage: run_fuzz.sh <fuzz build folder> <target> [seconds]
#   targets: xpath_parser vexa_host_script doc_loader client_call main_settings scheme_table
#            local_settings language client_dispatch batch_names xmp document_runs batch_post host_writers
#            book_copy
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$1"
target="$2"
seconds="${3:-5}"
if [ ! -x "$build/${target}_fuzz" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
  cmake --build "$build" -j4 --target "${target}_fuzz"
fi
mkdir -p "$build/corpus-$target"
cd "$build"
# fontconfig loads its configuration for the whole process when a PDF is first printed (and
# again when its files may have changed) and gives it back only at exit: no leak of an input.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
common=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1)
seeds="$here/corpus/$target"
case "$target" in
xpath_parser)
  # Expressions up to the longest the settings allow (10000 bytes), tried from the start (the
  # corpus holds two long seeds).
  ./xpath_parser_fuzz "${common[@]}" -max_len=10240 -len_control=0 -dict="$here/xpath.dict" \
    "corpus-$target" "$seeds" ;;
vexa_host_script)
  ./vexa_host_script_fuzz "${common[@]}" -max_len=4096 "corpus-$target" "$seeds" ;;
doc_loader)
  # Seeded with the test fixtures and everything under resources/ (documents, samples, settings).
  ./doc_loader_fuzz "${common[@]}" -max_len=32768 -dict="$here/doc_loader.dict" "corpus-$target" "$seeds" \
    "$root/tests/fixtures" "$root/resources" ;;
client_call)
  # Call texts up to 64 KB, far beyond the longest the interface reads.
  ./client_call_fuzz "${common[@]}" -max_len=65536 -dict="$here/client_call.dict" "corpus-$target" "$seeds" ;;
# The plug-in's own parsers run whole operations of a session (a document opened, settings
# copied, dialogs translated): on a busy machine one input may take more than the usual limit.
main_settings|scheme_table|language)
  # Whole documents, as long as the longest shipped one.
  ./"${target}_fuzz" "${common[@]}" -timeout=120 -max_len=160000 -dict="$here/plugin_docs.dict" "corpus-$target" "$seeds" ;;
client_dispatch)
  ./client_dispatch_fuzz "${common[@]}" -timeout=120 -max_len=4096 -dict="$here/client_call.dict" "corpus-$target" "$seeds" ;;
local_settings)
  ./local_settings_fuzz "${common[@]}" -timeout=120 -max_len=16384 "corpus-$target" "$seeds" ;;
# Documents from outside through the plug-in's runs, the batch post-processing and the host's
# exports (the seeds are test fixtures and samples behind the byte that chooses what is done).
document_runs|batch_post|host_writers)
  ./"${target}_fuzz" "${common[@]}" -timeout=120 -max_len=32768 -dict="$here/plugin_docs.dict" "corpus-$target" "$seeds" ;;
# A book file after a first line naming the target folder, copied with its chapters.
book_copy)
  ./book_copy_fuzz "${common[@]}" -timeout=120 -max_len=4096 -dict="$here/book_copy.dict" "corpus-$target" "$seeds" ;;
batch_names|xmp)
  ./"${target}_fuzz" "${common[@]}" -max_len=16384 -dict="$here/names.dict" "corpus-$target" "$seeds" ;;
*)
  echo "unknown fuzz target $target" >&2; exit 2 ;;
esac
