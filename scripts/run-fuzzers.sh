#!/usr/bin/env bash
# Runs every fuzz target built in BUILD/fuzz for SECONDS each and fails when any of them finds a
# crash, a leak or a hang. Each target keeps its corpus in FUZZ_DIR/corpus/<name>/ (grown from run
# to run) and writes what it finds to FUZZ_DIR/artifacts/<name>/; FUZZ_DIR is fuzz/ unless set
# (CI sets a folder of its build), and neither folder is tracked by git.
# A target's own libFuzzer flags, one a line ('#' starts a comment), are in fuzz/<name>.options.
# Reproduce a finding with: BUILD/fuzz/<name>_fuzz FUZZ_DIR/artifacts/<name>/<file>
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: run-fuzzers.sh BUILD SECONDS}
seconds=${2:?usage: run-fuzzers.sh BUILD SECONDS}
# libFuzzer reads a limit of 0 as "no limit": refuse it along with anything not a number.
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "run-fuzzers.sh: SECONDS must be a whole number of at least 1, not '$seconds'" >&2
  exit 2
fi
timeout_seconds=30  # one input running longer than this counts as a hang

shopt -s nullglob
fuzzers=("$build"/fuzz/*_fuzz)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "run-fuzzers.sh: no fuzz targets in $build/fuzz" >&2
  exit 2
fi

failed=()
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer" _fuzz)
  corpus=${FUZZ_DIR:-fuzz}/corpus/$name
  artifacts=${FUZZ_DIR:-fuzz}/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  options=(-max_total_time="$seconds" -timeout="$timeout_seconds" -artifact_prefix="$artifacts/"
           -print_final_stats=1)
  [ -f "$build/fuzz/$name.dict" ] && options+=(-dict="$build/fuzz/$name.dict")
  if [ -f "fuzz/$name.options" ]; then
    while read -r flag; do
      [ -n "$flag" ] && options+=("$flag")
    done < <(sed 's/#.*//' "fuzz/$name.options")
  fi
  echo "== $name: ${seconds}s"
  if ! "$fuzzer" "${options[@]}" "$corpus"; then
    failed+=("$name")
    echo "== $name FAILED; findings in $artifacts/" >&2
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets with findings: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#fuzzers[@]} target(s) ran ${seconds}s each without a finding"
