#!/usr/bin/env bash
# The figure of a long curve, end to end: `tmet run JOB --plot OUT` of a
# generated 5,000,000-row tensile job as PNG, SVG and PDF, against the run
# without a figure. Each curve is drawn reduced to the columns of its picture
# (the first, lowest, highest and last point of each), so the time and the
# memory of a figure hardly grow with the rows.
#
#   bench/figure_plot.sh [TMET] [RUNS]
#
#   TMET  the built tmet program (default build/host/tmet)
#   RUNS  timed runs of each command, the median is reported (default 5)
#   environment: ROWS (default 5000000)
#
# Timing with hyperfine -N (Debian package hyperfine), memory with
# /usr/bin/time -v (package time); the job, its curve, the figures and the
# settings file live in a temporary folder (TMET_FOLDER points there),
# removed at the end.
set -euo pipefail

tmet=${1:-build/host/tmet}
runs=${2:-5}
rows=${ROWS:-5000000}
here=$(cd "$(dirname "$0")" && pwd)

if [[ ! -x $tmet ]]; then
  echo "figure_plot.sh: no tmet program at $tmet (build the tmet_host target first)" >&2
  exit 2
fi
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "figure_plot.sh: $tool is needed" >&2; exit 2; }
done
tmet=$(realpath "$tmet")

work=$(mktemp -d "${TMPDIR:-/tmp}/tmet-figure-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMET_FOLDER=$work
/usr/bin/python3 "$here/generate_jobs.py" "$work" 1 "$rows" 40000 0.5
job=$work/job00.json

median() {
  hyperfine -N --runs "$runs" --warmup 1 --export-json "$work/h.json" --style none "$1" >/dev/null
  /usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/h.json"
}
peak_mb() {
  /usr/bin/time -v "$@" >"$work/out.json" 2>"$work/time.txt"
  awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$work/time.txt"
}
status() { /usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["status"])' "$work/out.json"; }
ms() { awk -v s="$1" 'BEGIN { printf "%.0f", s * 1000 }'; }

echo "tmet figures of a $(printf "%'d" "$rows")-row curve, $runs runs each (median)"
echo
echo "| command | time, ms | peak memory, MB | file, kB | status |"
echo "|---|---:|---:|---:|---:|"
run_s=$(median "$(printf '%q ' "$tmet" run "$job" --json)")
run_mb=$(peak_mb "$tmet" run "$job" --json)
echo "| \`tmet run\` | $(ms "$run_s") | $run_mb | – | $(status) |"
for format in png svg pdf; do
  out=$work/figure.$format
  s=$(median "$(printf '%q ' "$tmet" run "$job" --json --plot "$out")")
  mb=$(peak_mb "$tmet" run "$job" --json --plot "$out")
  kb=$(( $(stat -c %s "$out") / 1024 ))
  echo "| \`tmet run --plot figure.$format\` | $(ms "$s") | $mb | $kb | $(status) |"
done
