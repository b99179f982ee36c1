#!/usr/bin/env bash
# Runs one fuzz target of the native build for a while: scripts/fuzz.sh NAME SECONDS
# New inputs go to build/fuzz-corpus/NAME (the seeds in fuzz/corpus/NAME are read, never written).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:?fuzz target name}
seconds=${2:-60}
build=${NUVIK_BUILD:-$root/build}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build/native" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build/native" "fuzz_$name"
mkdir -p "$build/fuzz-corpus/$name"
seeds=()
[ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
# Limits that make a hostile input a finding, not a slow run: one allocation over 32 MB (no gauge
# needs one: a loaded gauge keeps at most 16 MB in all), a process over 1 GB (the sanitizer keeps
# freed memory a while: a long run of the document target peaks near 450 MB), or an input that
# takes over 10 seconds. Inputs may reach 16 KB, enough for hundreds of elements.
"$build/native/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
  -rss_limit_mb=1024 -malloc_limit_mb=32 -timeout=10 -max_len=16384 \
  "$build/fuzz-corpus/$name" "${seeds[@]}"
