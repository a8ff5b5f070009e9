#!/usr/bin/env bash
# Installs what is missing, builds the plain and the sanitized configuration (g++) and the fuzzing one (clang 19)
# as CMakePresets.json describes them, and runs every test of all three inside a private D-Bus session with an
# unlocked keyring. The last line sums up the tests that ran.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh || exit 1
jobs=$(nproc)

build() {  # build PRESET: configures and builds build/PRESET as CMakePresets.json describes it
  local preset=$1 dir=build/$1
  cmake --preset "$preset" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build --preset "$preset" -j "$jobs" >"$dir.build.log" 2>&1 \
    || { grep -E -A5 'error' "$dir.build.log" | head -80; tail -20 "$dir.build.log"; return 1; }
}

mkdir -p build
build plain || exit 1
build sanitized || exit 1
# clang 19, instrumented for libFuzzer with ASan and UBSan: the fuzz targets and what they reach; their tests
# replay the seed corpora once (tools/fuzz.sh runs them for longer).
build fuzz || exit 1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
summary=()
for config in plain sanitized fuzz; do
  log=build/ctest-$config.log
  echo "== tests ($config)"
  tools/with-test-session.sh ctest --test-dir build/$config -j "$jobs" --output-on-failure --timeout 300 \
    >"$log" 2>&1 || status=1
  grep -E 'tests passed|tests failed|\*\*\*|Not Run|Timeout' "$log" | tail -40
  total=$(sed -nE 's/.* tests failed out of ([0-9]+).*/\1/p' "$log" | tail -1)
  failed=$(sed -nE 's/.* ([0-9]+) tests failed out of.*/\1/p' "$log" | tail -1)
  [ -n "$total" ] || { total=0; failed=0; status=1; echo "no test ran in $config"; }
  summary+=("$config $((total - failed))/$total")
  passed_all=$(( ${passed_all:-0} + total - failed ))
  failed_all=$(( ${failed_all:-0} + failed ))
done
echo "configurations: ${summary[*]}"
echo "tests: ${passed_all} passed, ${failed_all} failed"
exit $status
