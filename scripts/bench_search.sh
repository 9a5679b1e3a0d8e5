#!/usr/bin/env bash
# The bulk operations of searching, DELETE and SORT on the generated
# benchmark files, timed as whole processes (load, command, save) beside the
# Unix floor and the peer editors vim and the, in the same run:
#
#   change  CHANGE value amount ALL + save   sed s/value/amount/g
#   count   FIND buffer ALL (lines found)    grep -c buffer
#   sort    SORT + save                      LC_ALL=C sort
#   keep    EXCLUDE buffer ALL, DELETE ALL NX + save (on 100,000 and
#           1,000,000 lines: linear)         grep buffer
#
# Every output is compared with the floor's before a time is believed.
# Prints the median wall time of RUNS runs, and the processor time (user +
# system) of the same runs: on a machine shared with other work the wall
# time of a process includes its waits for a processor, the processor time
# does not.
#
#   scripts/bench_search.sh [BUILD_DIR] [DATA_DIR]      (RUNS=5, PEERS=0 to skip peers)
set -euo pipefail
build=${1:-build}
data=${2:-/tmp/qved-perf}
runs=${RUNS:-5}
peers=${PEERS:-1}
here=$(cd "$(dirname "$0")" && pwd)
gen=${QVED_PERF_GEN:-$here/../../shared/perf/gen.py}
[ -f "$gen" ] || gen=/work/shared/perf/gen.py
peer_dir=$(dirname "$gen")/peers
tool=$(cd "$build" && pwd)/bench/bulk_edit_tool
mkdir -p "$data"
[ -f "$data/big_lf.txt" ] || python3 "$gen" "$data"
cd "$data"

V='vim -u NONE -i NONE -N -n -es'
T='the -b -q'
have_vim=0 have_the=0
if [ "$peers" = 1 ]; then
  command -v vim > /dev/null && have_vim=1
  command -v the > /dev/null && have_the=1
fi

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Runs a shell command; appends "wall cpu" to the named array.
timed() {
  local -n into=$1
  /usr/bin/time -o times.txt -f '%e %U %S' sh -c "$2" > /dev/null 2>&1
  into+=("$(tail -1 times.txt | awk '{printf "%s %.3f", $1, $2 + $3}')")
}
report() {  # name, then "wall cpu" entries
  local name=$1
  shift
  local w c
  w=$(printf '%s\n' "$@" | awk '{print $1}' | median)
  c=$(printf '%s\n' "$@" | awk '{print $2}' | median)
  printf '  %-6s %7.3f s  cpu %7.3f s' "$name" "$w" "$c"
  if [ -n "${floor_wall:-}" ]; then
    # Times below the clock's 10 ms step give no ratio.
    ratio() { if [ "$(echo "$2 > 0" | bc)" = 1 ]; then printf '%.2f' "$(echo "$1 / $2" | bc -l)"; else printf -- '-'; fi; }
    printf '  (%s x floor, cpu %s x)' "$(ratio "$w" "$floor_wall")" "$(ratio "$c" "$floor_cpu")"
  fi
  printf '\n'
  last_wall=$w
}

bench() {  # operation, file
  local op=$1 file=$2
  local floor=() ours=() vim=() the=()
  local floor_cmd vim_cmd="" the_cmd=""
  case $op in
    change)
      floor_cmd="sed -e s/value/amount/g $file > out_floor.txt"
      vim_cmd="cp $file in_vim.txt && $V -c '%s/value/amount/g' -c 'w! out_vim.txt' -c 'q!' in_vim.txt"
      the_cmd="$T -p $peer_dir/change.the -a 'LF out_the.txt' $file"
      ;;
    count)
      floor_cmd="grep -c buffer $file > out_floor.txt"
      vim_cmd="$V -c 'redir! >out_vim.txt' -c '%s/buffer//gn' -c 'redir END' -c 'q!' $file"
      the_cmd="$T -p $peer_dir/count.the -a out_the.txt $file"
      ;;
    sort)
      floor_cmd="LC_ALL=C sort $file > out_floor.txt"
      vim_cmd="cp $file in_vim.txt && $V -c sort -c 'w! out_vim.txt' -c 'q!' in_vim.txt"
      the_cmd="$T -p $peer_dir/sort.the -a 'LF out_the.txt' $file"
      ;;
    keep)
      floor_cmd="grep buffer $file > out_floor.txt"
      vim_cmd="cp $file in_vim.txt && $V -c 'v/buffer/d' -c 'w! out_vim.txt' -c 'q!' in_vim.txt"
      ;;
  esac
  for ((i = 0; i < runs; i++)); do
    timed floor "$floor_cmd"
    timed ours "$tool $op $file out_ours.txt"
    [ $have_vim = 1 ] && [ -n "$vim_cmd" ] && timed vim "$vim_cmd"
    [ $have_the = 1 ] && [ -n "$the_cmd" ] && timed the "$the_cmd"
  done
  # The outputs agree with the floor's.
  if [ "$op" = count ]; then
    [ "$(cat out_ours.txt)" = "$(cat out_floor.txt)" ] || { echo "count differs"; exit 1; }
  else
    cmp out_floor.txt out_ours.txt
    [ $have_vim = 1 ] && [ -n "$vim_cmd" ] && { cmp out_floor.txt out_vim.txt || echo "  (vim's output differs)"; }
  fi
  printf '%s, %s (%s lines), median of %d runs\n' "$op" "$file" "$(wc -l < "$file")" "$runs"
  floor_wall="" floor_cpu=""
  report floor "${floor[@]}"
  floor_wall=$(printf '%s\n' "${floor[@]}" | awk '{print $1}' | median)
  floor_cpu=$(printf '%s\n' "${floor[@]}" | awk '{print $2}' | median)
  report qved "${ours[@]}"
  [ ${#vim[@]} -gt 0 ] && report vim "${vim[@]}"
  [ ${#the[@]} -gt 0 ] && report the "${the[@]}"
  "$tool" "$op" "$file" out_ours.txt 2>&1 | sed 's/^/  phases: /'
  floor_wall="" floor_cpu=""
}

ops=${OPS:-change count sort keep}
for op in $ops; do
  bench "$op" big_lf.txt
  [ "$op" = keep ] && bench keep mid_lf.txt
done
