#!/bin/bash
# Builds the libFuzzer targets (clang, ASan+UBSan) when needed, replays the saved crash
# reproducers of each target, then fuzzes each target for SECONDS on its seed corpus and
# prints one summary line per target. Exits non-zero when anything crashed.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]     (default 60 seconds, every target)
#
# ZF_FUZZ_BUILD names the build folder (default build-fuzz); CC and CXX default to clang 14.
# Inputs found on the way are kept in BUILD/fuzz-work/TARGET/corpus, crashes in
# BUILD/fuzz-work/TARGET/artifacts.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZF_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: tools/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 64
fi

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in "$root"/tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
fi

if [[ ! -f $build/CMakeCache.txt ]]; then
  mkdir -p "$build"
  if ! CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S "$root" -B "$build" \
    -DZF_FUZZ=ON -DZF_SANITIZE=ON -DZF_TESTS=OFF >"$build/fuzz-configure.log" 2>&1; then
    cat "$build/fuzz-configure.log" >&2
    exit 1
  fi
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
if ! cmake --build "$build" -j"${JOBS:-4}" "${build_targets[@]}" >"$build/fuzz-build.log" 2>&1; then
  tail -n 40 "$build/fuzz-build.log" >&2
  exit 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
for t in "${targets[@]}"; do
  bin=$build/tests/fuzz/fuzz_$t
  work=$build/fuzz-work/$t
  mkdir -p "$work/corpus" "$work/artifacts"

  # Every saved reproducer must pass before new inputs count.
  regressions=0
  regressions_failed=()
  for input in "$root"/tests/fuzz/regressions/"$t"/*; do
    [[ -f $input ]] || continue
    regressions=$((regressions + 1))
    "$bin" "$input" >"$work/regression.log" 2>&1 || regressions_failed+=("$(basename "$input")")
  done

  started=$SECONDS
  "$bin" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$root/tests/fuzz/corpus/$t" \
    >"$work/log" 2>&1
  status=$?
  elapsed=$((SECONDS - started))

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  last=$(grep -a -E '^#[0-9]+' "$work/log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  result="no crash"
  if ((status != 0)); then
    artifact=$(sed -n 's/.*Test unit written to //p' "$work/log" | tail -n 1)
    result="CRASH ${artifact:-(see $work/log)}"
    failed=1
  fi
  if ((${#regressions_failed[@]})); then
    result="$result; regressions failing: ${regressions_failed[*]}"
    failed=1
  fi
  printf '%-12s %5ss %11s runs  cov %5s  corpus %5s  regressions %d  %s\n' \
    "$t" "$elapsed" "${runs:-?}" "${cov:-?}" "${corpus:-?}" "$regressions" "$result"
done
exit "$failed"
