#!/usr/bin/env bash
# The benchmarks' picture comparisons, nothing timed: frame_bench and
# process_bench given a frame_bench dump must pass with it, and must fail,
# naming every form (immediate, lists, arrays) of every configuration, with
# a wrong dump: each configuration's calls replaced by those of the next
# configuration (its start state and names kept).
#   bench/check_wrong_dump.sh BUILD_DIR DUMP_DIR
# (BUILD_DIR configured with -DSPINDORA_BENCH=ON; DUMP_DIR from
# frame_bench --dump=DUMP_DIR.)
set -euo pipefail
build=$1
good=$2
configurations=("gallery" "gallery lit" "gallery wire-frame" "gallery faceted" "surface 9, 20 points"
                "modeler, 31-point Bezier")
wrong=$(mktemp -d)
trap 'rm -rf "$wrong"' EXIT
count=${#configurations[@]}
for n in $(seq "$count"); do
  cp "$good/$((n % count + 1)).calls" "$wrong/$n.calls"
  cp "$good/$n.calls.state" "$good/$n.calls.names" "$wrong/"
done
run() { xvfb-run -a -n "$((200 + RANDOM % 700))" -s "-screen 0 1024x768x24" "$@"; }
failed=0
for bench in frame_bench process_bench; do
  if [[ $bench == frame_bench ]]; then command=(run "$build/bench/frame_bench" --check);
  else command=("$build/bench/process_bench" --check); fi
  if ! "${command[@]}" --calls="$good" >"$wrong/$bench.good" 2>&1; then
    cat "$wrong/$bench.good"
    echo "check_wrong_dump: $bench fails with the right dump" >&2
    failed=1
  else
    echo "$bench with the dump: $(tail -1 "$wrong/$bench.good")"
  fi
  if "${command[@]}" --calls="$wrong" >"$wrong/$bench.wrong" 2>&1; then
    echo "check_wrong_dump: $bench passes a wrong dump" >&2
    failed=1
    continue
  fi
  missing=0
  for c in "${configurations[@]}"; do
    for form in immediate lists arrays; do
      if ! grep -qF "$bench: $c: $form: another picture than" "$wrong/$bench.wrong"; then
        echo "check_wrong_dump: $bench did not fail $c, $form, with a wrong dump" >&2
        missing=1
      fi
    done
  done
  if ((missing)); then
    cat "$wrong/$bench.wrong"
    failed=1
  else
    echo "$bench with a wrong dump: fails every form of every configuration ($(grep -c "^$bench: .*: another picture" "$wrong/$bench.wrong") failures)"
  fi
done
exit "$failed"
