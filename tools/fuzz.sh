#!/usr/bin/env bash
# Runs every libFuzzer target (or the ones named) for a chosen time each, under AddressSanitizer and UBSan.
#
#   tools/fuzz.sh [SECONDS] [TARGET ...]     e.g. tools/fuzz.sh 600, tools/fuzz.sh 60 json links
#   tools/fuzz.sh --merge [SECONDS] [TARGET ...]  also adds the inputs that found new paths to fuzz/corpus/
#
# Targets: json settings_salvage stored_records service_answers site_content links dates store_restore (fuzz/*_fuzz.cpp).
# Each starts from its seed corpus in fuzz/corpus/<target> and works on a copy of it in build/fuzz/work; an input
# that crashes is kept in build/fuzz/findings/<target>/ and the script exits non-zero.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
merge=0
if [ "${1:-}" = "--merge" ]; then merge=1; shift; fi
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(json settings_salvage stored_records service_answers site_content links dates store_restore)

tools/install-deps.sh || exit 1
build=build/fuzz
cmake --preset fuzz >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build --preset fuzz -j "$(nproc)" >"$build.build.log" 2>&1 \
  || { grep -E -A5 'error' "$build.build.log" | head -60; exit 1; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  [ -x "$program" ] || { echo "no fuzz target named $target"; status=1; continue; }
  work="$build/work/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  cp -n fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
  echo "== $target for ${seconds}s"
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$work" >"$build/$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/$target.log" | tr '\n' ' '
    echo
  else
    status=1
    echo "FOUND a failure in $target: $(ls -t "$findings" | head -1) (log: $build/$target.log)"
    grep -E 'ERROR|runtime error|SUMMARY' "$build/$target.log" | head -5
  fi
  if [ "$merge" = 1 ]; then
    "$program" -merge=1 fuzz/corpus/"$target" "$work" >/dev/null 2>&1 || true
  fi
done
exit $status
