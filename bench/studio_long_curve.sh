#!/usr/bin/env bash
# A long curve in the workstation beside tmet: the time and the peak memory
# (resident) of
#   tmet run JOB
#   tmet-studio --database DB --add JOB --screenshot OUT.png      (open, evaluate, store, read the series again, draw)
#   tmet-studio --database DB --export-csv OUT.csv --screenshot OUT.png   (the series read from the file, exported, drawn)
#   tmet-studio --open JOB --evaluate --screenshot OUT.png
# for generated tensile jobs of ROWS rows (about 20 bytes of text a row), one
# run each, under an address-space limit; with a second workstation program
# (a build before a change) each of its commands runs right after the same
# one of the first, so that both meet the same load.
#
#   bench/studio_long_curve.sh TMET STUDIO [STUDIO_BEFORE]
#
#   environment: ROWS (default "2500000 10000000 25000000"), LIMIT_KB (the
#   ulimit -v of every command, default 8000000), QT_QPA_PLATFORM (default
#   offscreen)
#
# Prints one line a command: rows, program, command, seconds, peak KB and its
# exit status, and the load average before each size. The jobs, the series
# files and the pictures live in a temporary folder (TMET_FOLDER points
# there), removed at the end. Needs /usr/bin/time (Debian package time).
set -euo pipefail

tmet=$(realpath "$1")
after=$(realpath "$2")
before=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
limit=${LIMIT_KB:-8000000}

work=$(mktemp -d "${TMPDIR:-/tmp}/tmet-studio-long-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMET_FOLDER=$work

measure() {  # ROWS NAME COMMAND...
  local rows=$1 name=$2 status=0
  shift 2
  (ulimit -v "$limit"; /usr/bin/time -o "$work/time" -f "%e %M" "$@" >/dev/null 2>"$work/err") || status=$?
  read -r seconds peak <"$work/time"
  local command="${*:2}"
  printf '%s\t%s\t%s\t%s s\t%s KB\tstatus %s\n' "$rows" "$name" "${command//$work\/$rows\//}" "$seconds" "$peak" "$status"
}

for rows in ${ROWS:-2500000 10000000 25000000}; do
  folder=$work/$rows
  mkdir -p "$folder"
  /usr/bin/python3 "$here/generate_jobs.py" "$folder" 1 "$rows" 20000 0.5
  job=$folder/job00.json
  echo "# $rows rows, $(stat -c %s "$folder/job00.csv") bytes of curve; $(uptime | sed 's/.*load/load/')"
  measure "$rows" tmet "$tmet" run "$job"
  programs=(after:"$after")
  [[ -n $before ]] && programs+=(before:"$before")
  for program in "${programs[@]}"; do
    name=${program%%:*}
    measure "$rows" "$name" "${program#*:}" --database "$folder/$name.sqlite" --add "$job" --screenshot "$folder/$name.png"
  done
  for program in "${programs[@]}"; do
    name=${program%%:*}
    measure "$rows" "$name" "${program#*:}" --database "$folder/$name.sqlite" --export-csv "$folder/$name.csv" \
      --screenshot "$folder/$name.png"
  done
  for program in "${programs[@]}"; do
    name=${program%%:*}
    measure "$rows" "$name" "${program#*:}" --open "$job" --evaluate --screenshot "$folder/$name.png"
  done
  rm -rf "$folder"
done
