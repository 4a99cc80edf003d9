#!/usr/bin/env bash
# Builds the benchmarks (optimised, no sanitizers, no invariant checks: the
# program as it ships) and runs every one of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DORBA_SANITIZE=OFF -DORBA_BENCH=ON \
      -DORBA_TESTS=OFF -DORBA_CHECKS=OFF >/dev/null
cmake --build "$root/build/bench" -j "$(nproc)"
for b in "$root"/build/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" "$@"
done

# The program's start (beside a minimal window program), its first switches
# to zoom 2 and 4 and its exit, under Wine: the 32-bit build where this
# machine runs 32-bit code, else the 64-bit build of the same sources.
if orba_can_run_32bit; then
  bits=32 build="$root/build/win32" toolchain=mingw-i686
else
  bits=64 build="$root/build/win64" toolchain=mingw-x86_64
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target orba_startexit >/dev/null
winrun=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then winrun=(xvfb-run -a); fi
# In a prefix of its own with Wine's settings as a user has them: Wine
# leaves the windows to a window manager, and on a virtual display, which
# has none, each hide of a framed window waits 2 s for it (the Managed note
# in setup.sh). The minimal program pays that once at its close.
orba_wine_prefix "$bits" "$build/wine-user"
echo "== orba_startexit ($bits-bit, Wine)"
(cd "$build/bin" && "${winrun[@]}" "$root/tools/wine-run.sh" "$bits" ./orba_startexit.exe "${ORBA_STARTEXIT_RUNS:-5}")
