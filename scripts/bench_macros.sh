#!/usr/bin/env bash
# Edit macros and batch editing on the generated benchmark files, timed as
# whole processes (start-up included) beside the floors and the peer
# editors vim and the, in the same run:
#
#   loop    a macro reads every line of the 1,000,000-line file with
#           "(L) = LINE n" and writes it back with "> " in front with
#           "LINE n = (L)", then END saves it (qved --batch);
#           floors: the same loop in plain Regina, streaming LINEIN/LINEOUT
#           and over a stem; peers: vim -es with setline(getline()), the
#           with EXTRACT/REPLACE (quadratic: stopped after THE_LIMIT s and
#           its rate at that point reported)
#   change  qved --batch of a CHANGE value amount ALL + END macro against
#           sed -i s/value/amount/g, both in place on a copy
#
# Every output is compared with the floor's before a time is believed.
# Prints the median wall time of RUNS runs and the processor time (user +
# system) of the same runs: on a machine shared with other work the wall
# time includes the waits for a processor, the processor time does not.
# The loop's rate along the file (flat: the rate at line 900,000 within
# 1.5 times the rate at line 100,000) comes from bench/macro_loop_tool, which
# times every 100,000 lines in one process.
#
#   scripts/bench_macros.sh [BUILD_DIR] [DATA_DIR]   (RUNS=5, PEERS=0 to skip peers,
#                                                     THE_LIMIT=20)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
data=${2:-/tmp/qved-perf}
runs=${RUNS:-5}
peers=${PEERS:-1}
the_limit=${THE_LIMIT:-20}
here=$(cd "$(dirname "$0")" && pwd)
gen=${QVED_PERF_GEN:-$here/../../shared/perf/gen.py}
[ -f "$gen" ] || gen=/work/shared/perf/gen.py
peer_dir=$(cd "$(dirname "$gen")/peers" && pwd)
qved=$build/bin/qved
tool=$build/bench/macro_loop_tool
mkdir -p "$data"
[ -f "$data/big_lf.txt" ] || python3 "$gen" "$data"
cd "$data"
work=$(mktemp -d "$data/macros.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# A user folder of its own, so nothing of the user's is read or written.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
file=$data/big_lf.txt
lines=$(wc -l < "$file")

cat > loop.ved <<'EOF'
'ISREDIT MACRO'
'ISREDIT (N) = LINENUM .ZLAST'
do i = 1 to n
  '(L) = LINE' i
  L = '> 'L
  'LINE' i '= (L)'
end
'ISREDIT END'
EOF
# C'value': exactly "value", as sed matches it.
cat > change.ved <<'EOF'
'ISREDIT MACRO'
"ISREDIT CHANGE C'value' amount ALL"
'ISREDIT END'
EOF
cat > stem_loop.rexx <<'EOF'
/* the macro's loop in plain Regina over a stem: read, change every line, write */
parse arg in out .
n = 0
do while lines(in) > 0
  n = n + 1
  s.n = linein(in)
end
do i = 1 to n
  l = s.i
  l = '> 'l
  s.i = l
end
call lineout out, , 1
do i = 1 to n
  call lineout out, s.i
end
call lineout out
EOF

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
  /usr/bin/time -o times.txt -f '%e %U %S' sh -c "$2" > /dev/null 2> stderr.txt || {
    echo "failed: $2"
    cat stderr.txt
    exit 1
  }
  into+=("$(tail -1 times.txt | awk '{printf "%s %.3f", $1, $2 + $3}')")
}
# name, lines (0: no rate), then "wall cpu" entries
report() {
  local name=$1 count=$2
  shift 2
  local w c
  w=$(printf '%s\n' "$@" | awk '{print $1}' | median)
  c=$(printf '%s\n' "$@" | awk '{print $2}' | median)
  printf '  %-7s %7.3f s  cpu %7.3f s' "$name" "$w" "$c"
  if [ "$count" != 0 ]; then
    printf '  %8.0f lines/s  cpu %8.0f lines/s' "$(echo "$count / $w" | bc -l)" \
      "$(echo "$count / $c" | bc -l)"
  fi
  if [ -n "${floor_wall:-}" ]; then
    ratio() { if [ "$(echo "$2 > 0" | bc)" = 1 ]; then printf '%.2f' "$(echo "$1 / $2" | bc -l)"; else printf -- '-'; fi; }
    printf '  (%s x floor, cpu %s x)' "$(ratio "$w" "$floor_wall")" "$(ratio "$c" "$floor_cpu")"
  fi
  printf '\n'
}

# --- loop --------------------------------------------------------------------
floor=() stem=() ours=() vim=()
for ((i = 0; i < runs; i++)); do
  timed floor "regina $peer_dir/loop_regina.rexx $file out_floor.txt"
  timed stem "regina ./stem_loop.rexx $file out_stem.txt"
  cp "$file" out_qved.txt
  timed ours "$qved --batch loop out_qved.txt"
  if [ $have_vim = 1 ]; then
    timed vim "$V -S $peer_dir/loop_vim.vim -c 'w! out_vim.txt' -c 'q!' $file"
  fi
done
cmp out_floor.txt out_stem.txt
# The editor's record writer drops trailing blanks by design (an empty line
# written back as "> " ends in one).
sed 's/ *$//' out_floor.txt > out_floor_trimmed.txt
cmp out_floor_trimmed.txt out_qved.txt
[ $have_vim = 1 ] && { cmp out_floor.txt out_vim.txt || echo "  (vim's output differs)"; }
printf 'loop, %s (%s lines), median of %d runs\n' big_lf.txt "$lines" "$runs"
floor_wall="" floor_cpu=""
report regina "$lines" "${floor[@]}"
floor_wall=$(printf '%s\n' "${floor[@]}" | awk '{print $1}' | median)
floor_cpu=$(printf '%s\n' "${floor[@]}" | awk '{print $2}' | median)
report stem "$lines" "${stem[@]}"
report qved "$lines" "${ours[@]}"
[ ${#vim[@]} -gt 0 ] && report vim "$lines" "${vim[@]}"
if [ $have_the = 1 ]; then
  rm -f the.log
  $T -p "$peer_dir/loop_progress.the" -a "$the_limit $work/the.log" "$file" > /dev/null 2>&1 || true
  awk -v limit="$the_limit" '
    $1 ~ /^[0-9]+$/ { at = $1; secs = $2 }
    END { if (secs > 0) printf "  the     stopped after %s s at line %d: %.0f lines/s (quadratic)\n", limit, at, at / secs }' the.log
fi
floor_wall="" floor_cpu=""
echo "  the macro's rate along the file, in one process:"
"$tool" "$file" | sed 's/^/    /'

# --- change ------------------------------------------------------------------
sed_runs=() ours=()
for ((i = 0; i < runs; i++)); do
  cp "$file" sed_work.txt
  timed sed_runs "sed -i s/value/amount/g sed_work.txt"
  cp "$file" qved_work.txt
  timed ours "$qved --batch change qved_work.txt"
done
cmp sed_work.txt qved_work.txt
printf 'change in place, %s, median of %d runs\n' big_lf.txt "$runs"
report "sed -i" 0 "${sed_runs[@]}"
floor_wall=$(printf '%s\n' "${sed_runs[@]}" | awk '{print $1}' | median)
floor_cpu=$(printf '%s\n' "${sed_runs[@]}" | awk '{print $2}' | median)
report qved 0 "${ours[@]}"
