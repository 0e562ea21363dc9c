#!/usr/bin/env bash
# Batch throughput of the tmet program: runs `tmet run JOB... --jobs N --json`
# on generated tensile jobs for N = 1, 8, 15 and prints jobs per second.
#
#   bench/batch_throughput.sh [TMET] [JOBS] [ROWS] [RUNS]
#
#   TMET  the built tmet program (default build-bench/host/tmet)
#   JOBS  number of job files (default 32)
#   ROWS  rows of each curve (default 10000)
#   RUNS  timed runs per N, the median is reported (default 5)
#   environment: THREADS="1 8 15" (the values of N), SEARCH=fast|reference,
#   SETTINGS=block|stored: each job with its settings block (saved by every
#   job, the default), or the jobs without one, using the record that one
#   run of the first job saved (no job saves)
#
# The jobs, their curves and the settings file live in a temporary folder
# (TMET_FOLDER points there), removed at the end; nothing is written into
# the source tree. The curves come from the deterministic generator
# bench/generate_jobs.py:
# a linear part over 30 % of the rows up to 70 % of the peak, hardening to
# the peak at 75 %, necking to 70 % of the peak, gaussian load noise, with
# peaks of 2 to 60 kN and noise of 0 to 2 N. Every job asks for Fb, σb,
# Fp0.2, σp0.2, δg, E and the elongation after fracture, elastic line
# by slope, yield mode automatic. The outputs of all N must be the same
# (a batch prints its jobs in input order); the script fails otherwise.
# With hyperfine installed it does the timing, without a shell (-N, the
# output discarded by hyperfine itself, 3 warm-up runs); otherwise
# date +%s%N.
set -euo pipefail

tmet=${1:-build-bench/host/tmet}
jobs=${2:-32}
rows=${3:-10000}
runs=${4:-5}
threads=${THREADS:-"1 8 15"}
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

/usr/bin/python3 "$(dirname "$0")/generate_jobs.py" "$work/jobs" "$jobs" "$rows"
if [[ ${SETTINGS:-block} == stored ]]; then
  "$tmet" run "$work/jobs/job00.json" --json >/dev/null
  /usr/bin/python3 - "$work/jobs" <<'EOF'
import glob, json, os, sys
for path in glob.glob(os.path.join(sys.argv[1], "job*.json")):
    job = json.load(open(path, encoding="utf-8"))
    del job["settings"]
    json.dump(job, open(path, "w", encoding="utf-8"), ensure_ascii=False)
EOF
fi

job_files=("$work"/jobs/job*.json)
run_batch() { "$tmet" run "${job_files[@]}" --jobs "$1" --json --search "$search"; }
# The same as one command line, for hyperfine (which splits it into words).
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
    hyperfine -N --runs "$runs" --warmup 3 --export-json "$work/hyperfine-$n.json" --style none \
      "$(command_line "$n")" >/dev/null
    /usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/hyperfine-$n.json"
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

statuses=$(/usr/bin/python3 -c '
import collections, json, sys
counts = collections.Counter(json.loads(line)["status"] for line in open(sys.argv[1]))
print(", ".join("%d x status %s" % (n, s) for s, n in sorted(counts.items())))' "$reference")

echo "tmet batch: $jobs jobs of $rows rows, --search $search, settings ${SETTINGS:-block}, $runs runs each (median); $statuses"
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
