#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz, clang with libFuzzer and the address
# and undefined-behaviour sanitizers) in build/fuzz and runs one target or
# all of them, each for the given number of seconds in one process, as many
# at once as ORBA_JOBS (default: the cores).
#
#   bash tools/fuzz.sh [SECONDS] [TARGET...]      (default 60 seconds, all)
#
# Targets: layout_fuzz section_fuzz graphics_fuzz language_fuzz rules_fuzz
# settings_fuzz clip_fuzz skf_fuzz region_fuzz script_fuzz.
# Each starts from the seeds the project's writers make
# (build/fuzz/seeds/, one folder per target) and from the inputs earlier runs
# failed on, kept in tests/fuzz/fixtures/ (one folder per target, named as the
# seeds), and keeps what it finds in build/fuzz/corpus/TARGET for the next run.
# A crash, leak or failed check stops the target; its input is kept as
# build/fuzz/crashes/TARGET/crash-... and the script ends with status 1. The last lines of each run are in build/fuzz/TARGET.log.
#
# With ORBA_FUZZ_BUILD set to a folder already configured with ORBA_FUZZ=ON
# (tools/test.sh gives its native build, whose tests share the objects), the
# targets are built and run there instead, and the folders above are in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/setup.sh"

seconds=${1:-60}
shift || true
all=(layout_fuzz section_fuzz graphics_fuzz language_fuzz rules_fuzz settings_fuzz clip_fuzz skf_fuzz region_fuzz script_fuzz)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
jobs=${ORBA_JOBS:-$(nproc)}
build=${ORBA_FUZZ_BUILD:-$root/build/fuzz}

echo "== fuzz build"
if [ -z "${ORBA_FUZZ_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBA_FUZZ=ON \
    -DORBA_SANITIZE=OFF -DORBA_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target orba_fuzz_seeds "${targets[@]}"

rm -rf "$build/seeds"
ASAN_OPTIONS=detect_leaks=0 "$build/orba_fuzz_seeds" "$build/seeds"

# One target's run; its lines of the summary go to its own file, printed in
# the targets' order once all have run.
fuzz_one() {
  local t=$1 out=$2
  local corpus="$build/corpus/$t" crashes="$build/crashes/$t" seeds="$build/seeds/${t%_fuzz}"
  mkdir -p "$corpus" "$crashes" "$seeds"
  local fixtures=()
  [ -d "$root/tests/fuzz/fixtures/${t%_fuzz}" ] && fixtures=("$root/tests/fuzz/fixtures/${t%_fuzz}")
  if ! "$build/$t" "$corpus" "$seeds" "${fixtures[@]}" -dict="$root/tests/fuzz/orba.dict" \
       -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
       -artifact_prefix="$crashes/" -print_final_stats=1 >"$build/$t.log" 2>&1; then
    { echo "$t: FAILED (input in $crashes/, log in $build/$t.log)"
      grep -m5 -E "ERROR|fuzz check failed|runtime error|SUMMARY" "$build/$t.log" || true; } >"$out"
    return 1
  fi
  local runs cov corp
  runs=$(grep -Eo "stat::number_of_executed_units: *[0-9]+" "$build/$t.log" | grep -Eo "[0-9]+$" || echo "?")
  cov=$(grep -Eo "cov: [0-9]+ ft: [0-9]+" "$build/$t.log" | tail -1 || echo "cov: ?")
  corp=$(grep -Eo "corp: [0-9]+/[0-9]+[a-zA-Z]*" "$build/$t.log" | tail -1 || true)
  echo "$t: ok, $runs executions, $cov, $corp" >"$out"
}

# Each target is one process on one core: as many run at once as there are
# jobs, each still for the full time, so a run of every target takes the
# time of one on a machine with that many cores.
status=0
summary=$(mktemp -d)
pids=()
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  echo "== $t for ${seconds}s"
  fuzz_one "$t" "$summary/$i" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
for i in "${!targets[@]}"; do cat "$summary/$i"; done
rm -rf "$summary"
exit $status
