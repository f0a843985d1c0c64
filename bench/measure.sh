#!/usr/bin/env bash
# bench/measure.sh BENCH_TREE [PROGRAM_FOLDER] [SECTION...]
#
# Measures the programs of PROGRAM_FOLDER (default BENCH_TREE/bin) against a
# bare Qt Widgets window that draws one label (BENCH_TREE/bench/bare_window,
# built with the same flags), and prints every figure as a ratio with the
# machine's one-minute load average beside it. BENCH_TREE is a release build
# configured with -DECR_BENCH=ON. Sections (default: all):
#   startup    start to first painted window, offscreen and under Xvfb;
#              Parvane against the bare window plus the worker's own start,
#              because it starts the worker first
#   idle       CPU of each program over 30 s with nothing to do
#   memory     the worker's peak memory in a send of 10 KB, 100 KB and 1 MB,
#              against the bare window's peak
#   transfer   the two transfer benchmarks (three runs each; the link
#              benchmark only for the tree's own programs)
#   converter  the record converter benchmark of the tree
# Each start-up figure takes RUNS starts (default 7) and prints the minimum
# and the median; ratios compare medians.
set -eu
[ $# -ge 1 ] || { sed -n '2,21p' "$0" >&2; exit 2; }
tree=$(cd "$1" && pwd)
shift
folder=$tree/bin
if [ $# -ge 1 ] && [ -d "$1" ]; then
    folder=$(cd "$1" && pwd)
    shift
fi
sections=${*:-startup idle memory transfer converter}
runs=${RUNS:-7}
bare=$tree/bench/bare_window
hook=$tree/bench/libfirst_paint_hook.so
for needed in "$bare" "$hook"; do
    [ -e "$needed" ] || { echo "missing $needed: build $tree with -DECR_BENCH=ON" >&2; exit 1; }
done

work=$(mktemp -d /tmp/ecr-measure-XXXXXX)
started=()
cleanup() {
    for group in "${started[@]}"; do kill -- "-$group" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

load() { cut -d' ' -f1 /proc/loadavg; }
# min and median of the numbers on stdin, one a line
min_median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "- -"; exit } print v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# A fresh runtime folder, so the programs meet neither each other's nor
# anyone else's named objects and single-instance locks.
fresh_runtime() {
    local runtime
    runtime=$(mktemp -d "$work/runtime-XXXXXX")
    chmod 700 "$runtime"
    echo "$runtime"
}

# start_program REPORT QUIT PROGRAM: starts PROGRAM from the program folder in
# a process group of its own with the first-paint hook; prints the group id.
start_program() {
    local report=$1 quit=$2 program=$3 path
    path=$folder/$program
    [ "$program" = bare_window ] && path=$bare
    (
        cd "$folder"
        export XDG_RUNTIME_DIR
        XDG_RUNTIME_DIR=$(fresh_runtime)
        export LD_PRELOAD=$hook ECR_BENCH_REPORT=$report ECR_BENCH_QUIT=$quit
        export ECR_BENCH_T0=${EPOCHREALTIME/./}
        exec setsid "$path" >/dev/null 2>&1
    ) &
    echo $!
}

# first_paint PROGRAM: one start; prints "milliseconds peak_kB" or nothing.
first_paint() {
    local report group
    report=$(mktemp "$work/report-XXXXXX")
    group=$(start_program "$report" 1 "$1")
    started+=("$group")
    for _ in $(seq 300); do
        [ -s "$report" ] && break
        sleep 0.05
    done
    kill -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
    head -n 1 "$report"
}

startup_on() { # PLATFORM-NAME
    local program line
    declare -A median
    for program in bare_window QV_RS Quorvel Glimmet Parvane; do
        : >"$work/times"
        for _ in $(seq "$runs"); do
            line=$(first_paint "$program")
            [ -n "$line" ] && echo "${line%% *}" >>"$work/times"
        done
        read -r low middle < <(min_median <"$work/times")
        median[$program]=$middle
        local against=${median[bare_window]}
        local yardstick="bare window"
        if [ "$program" = Parvane ]; then
            against=$(awk -v a="${median[bare_window]}" -v b="${median[QV_RS]}" 'BEGIN { print a + b }')
            yardstick="bare window + QV_RS"
        fi
        printf 'startup %-9s %-11s min %8s ms  median %8s ms  ratio %5s (vs %s)  load %s\n' \
            "$1" "$program" "$low" "$middle" "$(ratio "$middle" "$against")" "$yardstick" "$(load)"
    done
}

section_startup() {
    QT_QPA_PLATFORM=offscreen startup_on offscreen
    if command -v Xvfb >/dev/null; then
        local display_file=$work/display
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
        local xvfb=$!
        for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
        DISPLAY=:$(cat "$display_file") QT_QPA_PLATFORM=xcb startup_on xvfb
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
}

# CPU seconds of a process group so far (its live processes).
group_cpu() {
    local total=0 pid fields
    for pid in $(ps -o pid= -g "$1" 2>/dev/null); do
        fields=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null) || continue
        total=$(awk -v t="$total" -v f="$fields" 'BEGIN { split(f, x, " "); print t + x[12] + x[13] }')
    done
    awk -v t="$total" -v hz="$(getconf CLK_TCK)" 'BEGIN { print t / hz }'
}

section_idle() {
    local program seconds=${IDLE_SECONDS:-30}
    declare -A group before
    for program in bare_window QV_RS Quorvel Glimmet Parvane; do
        group[$program]=$(QT_QPA_PLATFORM=offscreen start_program /dev/null 0 "$program")
        started+=("${group[$program]}")
        # The lone worker opens no transfer objects; Parvane's own worker does.
        [ "$program" = QV_RS ] && sleep 1
    done
    sleep 5 # past the start-up
    for program in "${!group[@]}"; do before[$program]=$(group_cpu "${group[$program]}"); done
    sleep "$seconds"
    local bare_pct
    bare_pct=$(awk -v a="$(group_cpu "${group[bare_window]}")" -v b="${before[bare_window]}" -v s="$seconds" \
        'BEGIN { printf "%.3f", 100 * (a - b) / s }')
    for program in bare_window QV_RS Quorvel Glimmet Parvane; do
        local pct
        pct=$(awk -v a="$(group_cpu "${group[$program]}")" -v b="${before[$program]}" -v s="$seconds" \
            'BEGIN { printf "%.3f", 100 * (a - b) / s }')
        printf 'idle    %-11s cpu %7s %% of %s s  ratio %5s (vs bare window %s %%)  load %s\n' \
            "$program" "$pct" "$seconds" "$(ratio "$pct" "$bare_pct")" "$bare_pct" "$(load)"
    done
    for program in "${!group[@]}"; do kill -- "-${group[$program]}" 2>/dev/null || true; done
}

section_memory() {
    local line bare_kb
    line=$(QT_QPA_PLATFORM=offscreen first_paint bare_window)
    bare_kb=${line#* }
    ECR_BENCH_PROGRAM_FOLDER=$folder "$tree/bench/worker_program_bench" --benchmark_filter=BM_WorkerPeakMemoryBySendSize \
        --benchmark_format=json 2>/dev/null >"$work/memory.json" || true
    python3 - "$work/memory.json" "$bare_kb" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1])).get("benchmarks", [])
bare = float(sys.argv[2])
small = None
for run in runs:
    if run.get("aggregate_name") not in ("min", "median"):
        continue
    size = run["run_name"].split("/")[1]
    kb = run.get("worker_peak_kb", 0)
    if run["aggregate_name"] == "min" and size == "10240":
        small = kb
    over = "" if small is None else "  +%d kB over 10 KB" % (kb - small)
    print("memory  worker %8s B send  %-6s peak %7d kB  ratio %.2f (vs bare window %d kB)%s  load %.2f%s" % (
        size, run["aggregate_name"], kb, kb / bare, bare, over, run.get("load_1min", 0),
        "  ERROR " + run["error_message"] if run.get("error_occurred") else ""))
PY
}

section_transfer() {
    local bench
    for bench in transfer_link_bench worker_program_bench; do
        [ -x "$tree/bench/$bench" ] || continue
        # The link benchmark holds the tree's own worker code, not the folder's.
        [ "$bench" = transfer_link_bench ] && [ "$folder" != "$tree/bin" ] && continue
        ECR_BENCH_PROGRAM_FOLDER=$folder "$tree/bench/$bench" --benchmark_filter='38400' \
            --benchmark_counters_tabular=true 2>&1 |
            grep -E '^(-|Benchmark|BM_)' | grep -Ev '_(mean|stddev|cv) ' || true
    done
}

section_converter() {
    [ -x "$tree/bench/transfer_formats_bench" ] || return 0
    "$tree/bench/transfer_formats_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>&1 |
        grep -E '^(BM_|ERROR)|round trip' | grep -Ev '_(mean|stddev|cv) ' || true
    echo "converter load $(load)"
}

echo "programs: $folder   machine: $(nproc) cores   load at start $(load)"
for section in $sections; do
    "section_$section"
done
