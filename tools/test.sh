#!/usr/bin/env bash
# Builds everything and runs every test: natively (with sanitizers), each
# fuzz target for a few seconds, and the Windows build under Wine. On a fresh Debian 12 machine it first installs
# what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/setup.sh"

# ORBA_JOBS lets several builds share one machine without exhausting its memory.
jobs=${ORBA_JOBS:-$(nproc)}

# The seconds each stage took, listed at the end: where a slow run spent
# its time.
stage_names=()
stage_secs=()
stage_start=$SECONDS
stage() {
  [ ${#stage_names[@]} -gt 0 ] && stage_secs+=($((SECONDS - stage_start)))
  stage_start=$SECONDS
  [ $# -gt 0 ] && stage_names+=("$1") && echo "== $1"
  true
}

# The native build is made with clang, with the address and undefined-
# behaviour sanitizers and the fuzzer's coverage: the native tests and the
# fuzz targets link the same objects, so the modules are compiled once for
# both. (A build folder made earlier with another compiler is made anew.)
stage "native build"
if [ -f "$root/build/native/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$root/build/native/CMakeCache.txt"; then
  rm -rf "$root/build/native/CMakeCache.txt" "$root/build/native/CMakeFiles"
fi
cmake -S "$root" -B "$root/build/native" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DORBA_SANITIZE=ON -DORBA_FUZZ=ON >/dev/null
cmake --build "$root/build/native" -j "$jobs"

# Both Windows builds make the picture generator of the build machine in
# one folder, so it is compiled once.
hostgen=(-DORBA_GFXGEN_HOST_DIR="$root/build/gfxgen-host")
# ORBA_OWN_DESKS=ON: each window test runs on a virtual display and Wine
# server of its own (tools/wine-run.sh), side by side with the others; by
# default they take turns on one display. (Side by side, a loaded machine
# slows each test, and some of their waits are bounded by seconds.)
owndesks=${ORBA_OWN_DESKS:-OFF}
if [ "$owndesks" = ON ] && ! command -v Xvfb >/dev/null; then owndesks=OFF; fi
desks=(-DORBA_OWN_DESKS=$owndesks)
stage "32-bit Windows build"
cmake -S "$root" -B "$root/build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release "${hostgen[@]}" "${desks[@]}" >/dev/null
if orba_can_run_32bit; then
  cmake --build "$root/build/win32" -j "$jobs"
else
  # Its tests cannot start here: the programs and their data are built and
  # every test source is compiled for 32 bits, but no test program is linked.
  cmake --build "$root/build/win32" -j "$jobs" --target orba_compiled
fi

# Windows tests that make real windows need a display; without one they run
# on a virtual X server.
winrun=()
winprefix=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then winrun=(xvfb-run -a) winprefix=(unmanaged); fi

status=0
# The stages that failed, repeated at the very end: CI keeps only the tail of
# the output.
failed=()
fail() { status=1; failed+=("$1"); }
stage "layers"
bash "$root/tools/check-layers.sh" || fail layers
# No function of 100 lines or more and no control id, message number, text
# id or help topic written as a number in the product: both figures are kept
# at nothing.
python3 "$root/tools/longfn.py" || fail "long functions"
(cd "$root" && python3 tools/bareids.py --check) || fail "bare ids"
stage "native tests"
(cd "$root/build/native" && ctest --output-on-failure -j "$jobs") || fail "native tests"
# The code that runs on threads of its own under ThreadSanitizer: the paint
# thread beside the simulation, and the threads that decode the pictures of
# a combined graphics file. Only those tests are built and run in this build.
stage "thread tests (ThreadSanitizer)"
cmake -S "$root" -B "$root/build/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBA_SANITIZE=OFF -DORBA_TSAN=ON >/dev/null
cmake --build "$root/build/tsan" -j "$jobs" --target overlay_thread_posix_test gfxfile_test
(cd "$root/build/tsan" && export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" &&
  ./overlay_thread_posix_test && ./gfxfile_test --gtest_filter='*LeftToTheRelease*') || fail "thread tests"
# Every reader of outside data under its fuzz target for a few seconds: the
# seeds and what earlier runs found must pass (tools/fuzz.sh runs longer).
# The targets were built with the native tests.
stage "fuzz targets"
ORBA_JOBS=$jobs ORBA_FUZZ_BUILD="$root/build/native" bash "$root/tools/fuzz.sh" 5 2>&1 |
  tee "$root/build/fuzz-summary.log" || fail "fuzz targets"

if orba_can_run_32bit; then
  stage "32-bit Windows tests under Wine"
  orba_wine_prefix 32 "$root/build/win32/wine" "${winprefix[@]}"
  bash "$root/tools/wine-run.sh" 32 end-desks
  (cd "$root/build/win32" && "${winrun[@]}" ctest --output-on-failure -j "$jobs") || fail "32-bit Windows tests"
  bash "$root/tools/wine-run.sh" 32 end-desks
else
  # This machine has no 32-bit code segment: no 32-bit x86 program can start
  # on it, under Wine or otherwise. The same sources and tests then run as a
  # 64-bit Windows build under Wine, which still checks the Windows layer.
  echo "== this machine cannot execute 32-bit x86 code: Windows tests run as a 64-bit build under Wine"
  stage "64-bit Windows build"
  cmake -S "$root" -B "$root/build/win64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release "${hostgen[@]}" "${desks[@]}" >/dev/null
  cmake --build "$root/build/win64" -j "$jobs"
  stage "Windows tests under Wine"
  orba_wine_prefix 64 "$root/build/win64/wine" "${winprefix[@]}"
  # Desks left by an earlier run hold a copy of an older prefix.
  bash "$root/tools/wine-run.sh" 64 end-desks
  (cd "$root/build/win64" && "${winrun[@]}" ctest --output-on-failure -j "$jobs") || fail "Windows tests"
  bash "$root/tools/wine-run.sh" 64 end-desks
fi
stage
echo "== seconds per stage"
for i in "${!stage_names[@]}"; do printf '   %6d  %s\n' "${stage_secs[$i]}" "${stage_names[$i]}"; done
if [ $status -ne 0 ]; then
  echo "== FAILED: ${failed[*]}"
  # The failed native tests and fuzz targets by name, again at the end.
  # Each native test program runs as one test: its failed cases are taken
  # from its output (a program that crashed names the case it was in).
  if [[ " ${failed[*]} " == *" native tests "* ]]; then
    sed 's/^/   native failed: /' "$root/build/native/Testing/Temporary/LastTestsFailed.log"
    orba_failed_cases "$root/build/native/Testing/Temporary/LastTest.log" | sed 's/^/   native failed case: /'
  fi
  [[ " ${failed[*]} " == *" fuzz targets "* ]] && grep -A5 ": FAILED" "$root/build/fuzz-summary.log" | sed 's/^/   fuzz: /'
  true
else
  echo "== all stages passed"
fi
exit $status
