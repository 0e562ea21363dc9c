#!/usr/bin/env bash
# Batch throughput of the tmet program: runs `tmet run JOB... --jobs N --json`
# on generated tensile jobs for N = 1, 2, 4 and prints jobs per second.
#
#   bench/batch_throughput.sh [TMET] [JOBS] [ROWS] [RUNS]
#
#   TMET  the built tmet program (default build-bench/host/tmet)
#   JOBS  number of job files (default 32)
#   ROWS  rows of each curve (default 10000)
#   RUNS  timed runs per N, the median is reported (default 5)
#   environment: THREADS="1 2 4" (the values of N), SEARCH=fast|reference
#
# The jobs, their curves and the settings file live in a temporary folder
# (TMET_FOLDER points there), removed at the end; nothing is written into
# the source tree. The curves come from a deterministic generator below:
# a linear part over 30 % of the rows up to 70 % of the peak, hardening to
# the peak at 75 %, necking to 70 % of the peak, gaussian load noise, with
# peaks of 2 to 60 kN and noise of 0 to 2 N. Every job asks for Fb, σb,
# Fp0.2, σp0.2, δg, E and the elongation after fracture, elastic line
# by slope, yield mode automatic. The outputs of all N must be the same
# (a batch prints its jobs in input order); the script fails otherwise.
# With hyperfine installed it does the timing; otherwise date +%s%N.
set -euo pipefail

tmet=${1:-build-bench/host/tmet}
jobs=${2:-32}
rows=${3:-10000}
runs=${4:-5}
threads=${THREADS:-"1 2 4"}
search=${SEARCH:-fast}

if [[ ! -x $tmet ]]; then
  echo "batch_throughput.sh: no tmet program at $tmet (build the tmet_host target first)" >&2
  exit 2
fi
tmet=$(realpath "$tmet")

work=$(mktemp -d "${TMPDIR:-/tmp}/tmet-batch-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/jobs" "$work/component"
export TMET_FOLDER=$work/component

python3 - "$work/jobs" "$jobs" "$rows" <<'EOF'
import json, os, random, sys

folder, count, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
peaks = [2000.0, 10000.0, 20000.0, 40000.0, 60000.0]
noises = [0.0, 0.5, 2.0]
for k in range(count):
    peak = peaks[k % len(peaks)]
    noise = noises[(k // len(peaks)) % len(noises)]
    rng = random.Random(k + 1)
    yield_x, end_x = 0.25, 12.0
    yield_f = 0.7 * peak
    linear_rows = int(0.3 * rows)
    peak_row = int(0.75 * rows)
    plastic_rows = max(1, rows - 1 - linear_rows)
    peak_x = yield_x + (end_x - yield_x) * (peak_row - linear_rows) / plastic_rows
    lines = ["负荷,变形"]
    for r in range(rows):
        if r <= linear_rows:
            x = yield_x * r / max(1, linear_rows)
            f = yield_f * r / max(1, linear_rows)
        else:
            x = yield_x + (end_x - yield_x) * (r - linear_rows) / plastic_rows
            if x <= peak_x:
                t = (x - yield_x) / (peak_x - yield_x)
                f = yield_f + (peak - yield_f) * (1 - (1 - t) * (1 - t))
            else:
                t = (x - peak_x) / (end_x - peak_x)
                f = peak * (1 - 0.3 * t * t)
        lines.append("%.3f,%.7f" % (f + noise * rng.gauss(0.0, 1.0), x))
    name = "job%02d" % k
    with open(os.path.join(folder, name + ".csv"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    job = {
        "method": "拉伸试验",
        "curve": name + ".csv",
        "settings": {
            "load": "负荷", "deformation": "变形",
            "outputs": ["Fp", "σp", "Fb", "σb", "δg", "E", "δ5"],
            "specified": ["0.2"], "total": "不输出", "elastic": "slope", "yield": "auto",
        },
        "specimen": {"shape": "圆形", "a": 10, "gauge": 50, "l0": 50, "lu": 62},
    }
    with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8") as out:
        json.dump(job, out, ensure_ascii=False)
EOF

job_files=("$work"/jobs/job*.json)
run_batch() { "$tmet" run "${job_files[@]}" --jobs "$1" --json --search "$search"; }
# The same as one shell command line, for hyperfine.
command_line() { printf '%q ' "$tmet" run "${job_files[@]}" --jobs "$1" --json --search "$search"; }

# The outputs of every N must agree; the first N's is the reference.
reference=""
for n in $threads; do
  run_batch "$n" >"$work/out-$n.jsonl" 2>"$work/err-$n.txt" || {
    echo "batch_throughput.sh: tmet failed with --jobs $n:" >&2
    cat "$work/err-$n.txt" >&2
    exit 1
  }
  if [[ -z $reference ]]; then
    reference=$work/out-$n.jsonl
  elif ! cmp -s "$reference" "$work/out-$n.jsonl"; then
    echo "batch_throughput.sh: the output with --jobs $n differs from the first" >&2
    exit 1
  fi
done

# Seconds of one run of the batch with N threads: the median of the runs.
median_seconds() {
  local n=$1
  if command -v hyperfine >/dev/null; then
    hyperfine --runs "$runs" --warmup 1 --export-json "$work/hyperfine-$n.json" --style none \
      "$(command_line "$n") >/dev/null 2>&1" >/dev/null
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/hyperfine-$n.json"
    return
  fi
  local times=()
  for ((r = 0; r < runs; ++r)); do
    local start end
    start=$(date +%s%N)
    run_batch "$n" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] / 1e9 }'
}

statuses=$(python3 -c '
import collections, json, sys
counts = collections.Counter(json.loads(line)["status"] for line in open(sys.argv[1]))
print(", ".join("%d x status %s" % (n, s) for s, n in sorted(counts.items())))' "$reference")

echo "tmet batch: $jobs jobs of $rows rows, --search $search, $runs runs each (median); $statuses"
echo
echo "| --jobs | seconds | jobs / s | speed-up |"
echo "|---:|---:|---:|---:|"
first=""
for n in $threads; do
  seconds=$(median_seconds "$n")
  [[ -z $first ]] && first=$seconds
  awk -v n="$n" -v s="$seconds" -v j="$jobs" -v f="$first" \
    'BEGIN { printf "| %d | %.3f | %.1f | %.2f |\n", n, s, j / s, f / s }'
done
