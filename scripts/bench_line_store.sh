#!/usr/bin/env bash
# Load + save of the 1,000,000-line benchmark file, timed as whole processes
# beside the Unix floor (cat) and a peer editor (vim), in the same run.
# Prints the median of RUNS runs of each, the ratios, and the peak resident
# memory of ours; every output is compared with the input first.
#
#   scripts/bench_line_store.sh [BUILD_DIR] [DATA_DIR]
set -euo pipefail
build=${1:-build}
data=${2:-/tmp/qved-perf}
runs=${RUNS:-5}
gen=${QVED_PERF_GEN:-$(dirname "$0")/../../shared/perf/gen.py}
[ -f "$gen" ] || gen=/work/shared/perf/gen.py
tool=$build/bench/line_store_roundtrip_tool
mkdir -p "$data"
[ -f "$data/big_lf.txt" ] || python3 "$gen" "$data"
file=$data/big_lf.txt

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now() { date +%s.%N; }
time_of() {  # runs "$@", prints seconds
  local t0 t1
  t0=$(now); "$@" > /dev/null 2>&1; t1=$(now)
  echo "$t1 - $t0" | bc -l
}

ours=() floor=() peer=() rss=()
for ((i = 0; i < runs; i++)); do
  floor+=("$(time_of sh -c "cat '$file' > '$data/copy_cat.txt'")")
  ours+=("$(time_of "$tool" "$file" "$data/copy_ours.txt")")
  rss+=("$("$tool" "$file" "$data/copy_ours.txt" | sed 's/.*peak RSS \([0-9.]*\) MB/\1/')")
  if command -v vim > /dev/null; then
    cp "$file" "$data/copy_vim.txt"
    peer+=("$(time_of vim -u NONE -i NONE -N -n -es -c wq "$data/copy_vim.txt")")
  fi
done
cmp "$file" "$data/copy_cat.txt"
cmp "$file" "$data/copy_ours.txt"
[ ${#peer[@]} -eq 0 ] || cmp "$file" "$data/copy_vim.txt"

f=$(printf '%s\n' "${floor[@]}" | median)
o=$(printf '%s\n' "${ours[@]}" | median)
r=$(printf '%s\n' "${rss[@]}" | median)
size=$(stat -c %s "$file")
printf 'load + save, %s, median of %d runs\n' "$(basename "$file")" "$runs"
printf '  cat   %.3f s\n' "$f"
printf '  qved  %.3f s  (%.1f x cat)\n' "$o" "$(echo "$o / $f" | bc -l)"
if [ ${#peer[@]} -ne 0 ]; then
  v=$(printf '%s\n' "${peer[@]}" | median)
  printf '  vim   %.3f s  (%.1f x cat; qved is %.2f x vim)\n' "$v" "$(echo "$v / $f" | bc -l)" "$(echo "$o / $v" | bc -l)"
fi
printf '  peak resident memory %.1f MB = %.2f x the file (%.1f MB)\n' "$r" \
  "$(echo "$r * 1048576 / $size" | bc -l)" "$(echo "$size / 1048576" | bc -l)"
