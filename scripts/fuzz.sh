#!/usr/bin/env bash
# Builds every libFuzzer target (tests/fuzz/fuzz_*.cpp) with clang into ./build-fuzz and
# runs each in turn for SECONDS (default 60) from its seeds in tests/fuzz/seeds/<target>,
# with a memory limit, then prints executions and findings per target. Findings (crash,
# leak, timeout, out-of-memory inputs) land in build-fuzz/findings/<run>/<target>/;
# the exit code is 1 when there was any.
#   bash scripts/fuzz.sh [SECONDS]
# KORVANE_FUZZ_RSS_MB (default 2048) sets the memory limit, KORVANE_FUZZ_TARGETS
# ("fuzz_rtf fuzz_valuelist") narrows the run. Everything runs at the lowest priority.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
rss_mb=${KORVANE_FUZZ_RSS_MB:-2048}
case $seconds in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;; esac

targets=()
if [[ -n ${KORVANE_FUZZ_TARGETS:-} ]]; then
  read -r -a targets <<<"$KORVANE_FUZZ_TARGETS"
else
  for src in tests/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
CC=clang CXX=clang++ nice -n 19 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF "${launcher[@]}" >/dev/null
nice -n 19 cmake --build build-fuzz --target "${targets[@]}" make_fuzz_seeds

run=build-fuzz/findings/$(date +%Y%m%d-%H%M%S)
# A sanitizer report is a finding even where the checks could go on; leaks are looked
# for after every input, against the third-party caches built into each target.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export QT_QPA_PLATFORM=offscreen
summary=()
failed=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  findings=$run/$target
  log=$run/$target.log
  mkdir -p "$corpus" "$findings"
  seeds=()
  [[ -d tests/fuzz/seeds/$target ]] && seeds=("tests/fuzz/seeds/$target")
  echo "== $target: ${seconds}s"
  # The first folder takes what the fuzzer finds; the committed seeds are only read.
  set +e
  nice -n 19 "build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb="$rss_mb" \
    -timeout=30 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$log" 2>&1
  code=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$findings" -type f | wc -l)
  # crash-, leak-, timeout-, oom- or slow-unit- (an input that took over 10 s)
  kinds=$(find "$findings" -type f -printf '%f\n' | sed 's/-[0-9a-f]*$//' | sort | uniq -c | awk '{printf " %s %s", $1, $2}')
  if ((code != 0 || found > 0)); then
    failed=1
    summary+=("$(printf '%-22s %12s executions  %d findings:%s (exit %d, see %s)' "$target" "${execs:-?}" "$found" "$kinds" "$code" "$log")")
  else
    summary+=("$(printf '%-22s %12s executions  0 findings' "$target" "${execs:-?}")")
  fi
  tail -n 3 "$log"
done
echo
echo "== fuzzing ${seconds}s per target"
printf '%s\n' "${summary[@]}"
exit "$failed"
