#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test through ctest:
# once plainly (build/), once under address and undefined-behaviour sanitizers (build-asan/) and
# once fully optimised (build-release/); then a short fuzz run of the file readers (build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh deps
# Builds quietly; shows the compiler output only when the build fails.
build_quiet() { local dir="$1"; shift; cmake --build "$dir" "$@" >"$dir/build.log" 2>&1 || { cat "$dir/build.log"; exit 1; }; }
jobs=$(nproc 2>/dev/null || echo 4)
# KORVELAN_PRUNE_BUILDS=1 (set by CI) removes each build folder once its tests have passed, so that
# a machine with little free disk holds one build at a time.
prune() { [ "${KORVELAN_PRUNE_BUILDS:-0}" = 1 ] && rm -rf "$1"; return 0; }
echo "Free disk here: $(df -Ph . | awk 'NR==2 {print $4}')"

tools/setup.sh configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_quiet build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
prune build

tools/setup.sh configure build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVELAN_SANITIZE=ON
build_quiet build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -LE nosanitize)
prune build-asan

tools/setup.sh configure build-release -DCMAKE_BUILD_TYPE=Release
build_quiet build-release -j "$jobs"
(cd build-release && ctest --output-on-failure -j "$jobs")
prune build-release

# A short fuzz run of every file reader (10 seconds each, four at a time), where clang has
# libFuzzer; a crash, hang or sanitizer report fails the step and is kept in build-fuzz/findings/.
if echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
     | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1; then
  CXX=clang++ CC=clang tools/setup.sh configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVELAN_FUZZ=ON -DKORVELAN_TESTS=OFF
  mapfile -t fuzz_targets < <(tools/fuzz.sh --list)
  build_quiet build-fuzz -j "$jobs" --target "${fuzz_targets[@]/#/fuzz_}"
  mkdir -p build-fuzz/logs
  # Runs one target; on failure prints the end of its log and one line that names the target, its
  # exit status and what the findings folder holds (a crash, a hang, memory), so that a fault
  # found by the fuzzer cannot be taken for a target the script does not know.
  fuzz_one() {
    local target="$1" log="build-fuzz/logs/$1.log" status=0
    tools/fuzz.sh "$target" 10 >"$log" 2>&1 || status=$?
    [ "$status" = 0 ] && return 0
    tail -40 "$log"
    local found
    found=$(cd "build-fuzz/findings/$target" 2>/dev/null && ls) || found=""
    if [ -n "$found" ]; then
      echo "fuzz target $target failed (exit $status): findings in build-fuzz/findings/$target: $(echo $found)"
    else
      echo "fuzz target $target failed (exit $status) without a finding: see $log"
    fi
    return 1
  }
  export -f fuzz_one
  failed=0
  printf '%s\n' "${fuzz_targets[@]}" | xargs -P 4 -I{} bash -c 'fuzz_one "$1"' _ {} || failed=1
  [ "$failed" = 0 ] || { echo "The fuzz step failed: see the lines above."; exit 1; }
  echo "Fuzzed ${#fuzz_targets[@]} readers for 10 seconds each."
else
  echo "No clang with libFuzzer: fuzz step skipped."
fi
