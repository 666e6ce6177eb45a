# Timing helpers sourced by the bench scripts: whole processes, start-up included.
# timed CMD...   prints the seconds the command took (its output and status are dropped)
# median         reads one figure a line and prints their median
timed() {
  local t0=$EPOCHREALTIME
  "$@" > /dev/null 2>&1 || true
  local t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
}
median() {
  sort -g | awk '{ v[NR] = $1 } END {
    printf "%.4f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
