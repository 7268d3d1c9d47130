#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS, several at once, then prints per target its
# executions, coverage and what it found.
#
#   scripts/fuzz.sh SECONDS [TARGET...]      (default: every target)
#
# FUZZ_BUILD   the build folder (build-fuzz)
# FUZZ_JOBS    how many targets run at once (default: one per core, all of them)
# FUZZ_NICE    the niceness they run at (0)
# CMAKE_BUILD_PARALLEL_LEVEL  the build's jobs (one per core)
#
# Each target starts from its seeds in tests/fuzz/corpus/<target>, which every
# run replays first: a crash once found is mended and its input kept there.
# What a run adds to the corpus stays in the build folder
# (<build>/fuzz/corpus/<target>), so that the next run goes on from there; a
# crash or hang is written to <build>/fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift

# The targets and their own options: the device's replies are short; the
# settings file is read key by key, so long inputs only slow it.
declare -A options=(
  [reply]="-max_len=128"
  [telnet]=""
  [sim_control]=""
  [settings]="-max_len=2048"
  [recording]=""
  [daemon_config]=""
  [nut_session]=""
  [http_request]=""
  # [web_login]: the web board's login form and its session cookies, once the
  # board has them (a target in tests/fuzz/CMakeLists.txt and a line here).
)
order=(reply telnet sim_control settings recording daemon_config nut_session http_request)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${order[@]}")
for target in "${targets[@]}"; do
  [ -v "options[$target]" ] || {
    echo "no fuzz target $target (there are: ${order[*]})" >&2
    exit 2
  }
done

build=${FUZZ_BUILD:-build-fuzz}
source scripts/ccache-env.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DRMK40_FUZZ=ON -DRMK40_BENCH=OFF -DRMK40_MAN=OFF \
    -DRMK40_WERROR=ON > /dev/null
fi
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]/%/_fuzz}" \
  > "$build/fuzz-build.log" 2>&1 || {
  tail -n 40 "$build/fuzz-build.log"
  exit 1
}

work=$build/fuzz
mkdir -p "$work/findings" "$work/logs"
jobs=${FUZZ_JOBS:-$(nproc)}
[ "$jobs" -le ${#targets[@]} ] || jobs=${#targets[@]}
seeds=$PWD/tests/fuzz/corpus

run_one() {
  local target=$1 extra=() own=()
  [ -f "tests/fuzz/$target.dict" ] && extra+=("-dict=tests/fuzz/$target.dict")
  read -r -a own <<< "${options[$target]}"
  extra+=("${own[@]}")
  mkdir -p "$work/corpus/$target"
  # Findings are kept whole: -close_fd_mask=2 keeps the parsers' own stderr
  # lines out of the log, libFuzzer's and the sanitizers' reports stay.
  nice -n "${FUZZ_NICE:-0}" "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
    -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$work/findings/$target-" \
    "${extra[@]}" "$work/corpus/$target" "$seeds/$target" > "$work/logs/$target.log" 2>&1
}

echo "fuzzing ${targets[*]}: $seconds s each, $jobs at once"
declare -A running=()
failed=()
wait_for_one() {
  local pid name
  wait -n -p pid || true
  for name in "${!running[@]}"; do
    [ "${running[$name]}" = "$pid" ] && unset "running[$name]"
  done
  return 0
}
for target in "${targets[@]}"; do
  while [ ${#running[@]} -ge "$jobs" ]; do wait_for_one; done
  run_one "$target" &
  running[$target]=$!
done
while [ ${#running[@]} -gt 0 ]; do wait_for_one; done

# The figures, from each target's final lines.
printf '%-14s %12s %9s %6s %7s %8s  %s\n' target executions exec/s cov features corpus result
for target in "${targets[@]}"; do
  log=$work/logs/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<< "$last")
  finding=$(grep -E '^(==[0-9]+== ?ERROR|SUMMARY|.*Test unit written to)' "$log" | head -n 3 | tr '\n' ' ' || true)
  if grep -q '^Done [0-9]* runs' "$log"; then
    result="nothing found"
  else
    result="FOUND: ${finding:-see $log}"
    failed+=("$target")
  fi
  printf '%-14s %12s %9s %6s %7s %8s  %s\n' "$target" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" \
    "${corp:-?}" "$result"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings of ${failed[*]}: $work/findings (the logs in $work/logs)"
  exit 1
fi
