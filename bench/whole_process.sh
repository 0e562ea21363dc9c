#!/usr/bin/env bash
# The whole tmet process, end to end (reading the curve, the settings, the
# evaluation, the output), on generated tensile jobs:
#   1. a 1,000,000-row job against `wc -l` on its curve file;
#   2. a 50,000-row 40 kN job without noise, written with the float32
#      values' digits, its yield point marked at the end of the linear part
#      (row 15,000; yield "manual", Fs and σs asked for), so that the
#      elastic search runs between 20 % and 80 % of the yield force, where
#      the plain search has real work: the fast searches against the
#      reference searches, with the job's settings block (the dialog and the
#      save of the settings file are part of the job) and without it (the
#      record saved by the first run);
#   3. the peak memory (maximum resident set) of a 10,000,000-row job.
# and the start of the program alone (`tmet info`), the floor of every job.
# Batches: bench/batch_throughput.sh.
#
#   bench/whole_process.sh [TMET] [RUNS]
#
#   TMET  the built tmet program (default build-bench/host/tmet)
#   RUNS  timed runs of each command, the median is reported (default 5)
#   environment: BIG_ROWS (default 10000000) for the memory job
#
# Timing with hyperfine (Debian package hyperfine), memory with
# /usr/bin/time -v (package time). Jobs, curves and the settings file live
# in a temporary folder (TMET_FOLDER points there), removed at the end. The
# fast and the reference runs must print the same output; the script fails
# otherwise.
set -euo pipefail

tmet=${1:-build-bench/host/tmet}
runs=${2:-5}
big_rows=${BIG_ROWS:-10000000}
here=$(cd "$(dirname "$0")" && pwd)

if [[ ! -x $tmet ]]; then
  echo "whole_process.sh: no tmet program at $tmet (build the tmet_host target first)" >&2
  exit 2
fi
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "whole_process.sh: $tool is needed" >&2; exit 2; }
done
tmet=$(realpath "$tmet")

work=$(mktemp -d "${TMPDIR:-/tmp}/tmet-whole-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/million" "$work/fifty" "$work/big" "$work/component"
export TMET_FOLDER=$work/component

/usr/bin/python3 "$here/generate_jobs.py" "$work/million" 1 1000000 40000 0.5
/usr/bin/python3 "$here/generate_jobs.py" "$work/fifty" 1 50000 40000 0 float32
/usr/bin/python3 - "$work/fifty" <<'EOF'
import json, os, sys
path = os.path.join(sys.argv[1], "job00.json")
job = json.load(open(path, encoding="utf-8"))
job["settings"]["outputs"] = ["Fs", "σs", "Fp", "σp", "Fb", "σb", "δg", "E"]
job["settings"]["yield"] = "manual"
job["marks"] = {"points": [[15000, 0]]}
json.dump(job, open(path, "w", encoding="utf-8"), ensure_ascii=False)
del job["settings"]
json.dump(job, open(os.path.join(sys.argv[1], "stored.json"), "w", encoding="utf-8"), ensure_ascii=False)
EOF
/usr/bin/python3 "$here/generate_jobs.py" "$work/big" 1 "$big_rows" 40000 0.5

# The median seconds of a command, run without a shell (its output
# discarded), as the goals are measured.
median() {
  hyperfine -N --runs "$runs" --warmup 3 --export-json "$work/h.json" --style none "$1" >/dev/null
  /usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/h.json"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }

run() { printf '%q ' "$tmet" run "$1" --json --search "$2"; }

start_s=$(median "$(printf '%q ' "$tmet" info)")

million=$work/million/job00
wc_s=$(median "wc -l $(printf %q "$million.csv")")
job_s=$(median "$(run "$million.json" fast)")

fifty=$work/fifty/job00
"$tmet" run "$fifty.json" --json --search fast >"$work/fast.json"
"$tmet" run "$fifty.json" --json --search reference >"$work/reference.json"
cmp -s "$work/fast.json" "$work/reference.json" || {
  echo "whole_process.sh: the fast and the reference searches answer differently" >&2
  exit 1
}
fast_s=$(median "$(run "$fifty.json" fast)")
reference_s=$(median "$(run "$fifty.json" reference)")
stored=$work/fifty/stored.json
stored_fast_s=$(median "$(run "$stored" fast)")
stored_reference_s=$(median "$(run "$stored" reference)")

/usr/bin/time -v "$tmet" run "$work/big/job00.json" --json >"$work/big.json" 2>"$work/time.txt"
peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
big_status=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["status"])' "$work/big.json")

echo "tmet whole process, $runs runs each (median), 40 kN curves"
echo
echo "| job | measure | figure |"
echo "|---|---|---:|"
echo "| none | \`tmet info\` (the program's start), ms | $(ms "$start_s") |"
echo "| 1,000,000 rows, 0.5 N | \`wc -l\` on the curve file, ms | $(ms "$wc_s") |"
echo "| 1,000,000 rows, 0.5 N | \`tmet run\`, ms | $(ms "$job_s") |"
echo "| 1,000,000 rows, 0.5 N | \`tmet run\` / \`wc -l\` | $(ratio "$job_s" "$wc_s")× |"
echo "| 50,000 rows, yield marked | \`tmet run --search fast\`, ms | $(ms "$fast_s") |"
echo "| 50,000 rows, yield marked | \`tmet run --search reference\`, ms | $(ms "$reference_s") |"
echo "| 50,000 rows, yield marked | reference / fast | $(ratio "$reference_s" "$fast_s")× |"
echo "| 50,000 rows, yield marked, stored settings | \`tmet run --search fast\`, ms | $(ms "$stored_fast_s") |"
echo "| 50,000 rows, yield marked, stored settings | \`tmet run --search reference\`, ms | $(ms "$stored_reference_s") |"
echo "| 50,000 rows, yield marked, stored settings | reference / fast | $(ratio "$stored_reference_s" "$stored_fast_s")× |"
echo "| $(printf "%'d" "$big_rows") rows, 0.5 N | peak resident memory, MB (status $big_status) | $(awk -v k="$peak_kb" 'BEGIN { printf "%.0f", k / 1024 }') |"
