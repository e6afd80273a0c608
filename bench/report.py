#!/usr/bin/env python3
"""Runs the measurements that need more than one program and prints the table
of ratios against the goals of the performance issue.

Wall-clock ratios against a floor come from rounds in which floor and subject
run in turn (which goes first alternates), each in a process of its own; the
table gives the median ratio of the rounds, their spread and the machine's
load average over them. Other wall-clock figures are medians of Google
Benchmark repetitions (or of whole process runs); instruction counts come
from callgrind, which does not depend on the load of the machine. Usage:
report.py BIN_DIR RESULT_DIR

report.py models MODELS_JSON [MODELS_JSON ...] OUT_SVG draws the large-model
results of bench/models.py (of one run or several): cost per vertex against
size.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

if len(sys.argv) >= 4 and sys.argv[1] == "models":
    # report.py models MODELS_JSON... OUT_SVG: the plot of bench/models.py's results.
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import model_plot
    model_plot.plot(sys.argv[2:-1], sys.argv[-1])
    sys.exit(0)

BIN, OUT = sys.argv[1], sys.argv[2]
CALLS_PER_LOOP = 1000  # ScriptCallBenchmarks.cpp
SCRIPT_CALLS_UNDER_CALLGRIND = 2000
LOAD_REPETITIONS = 20
CONSTRUCTIONS = 2000
STARTUP_RUNS = 40
LONG_TEXT_COUNTS = (1000, 10000, 100000)
ROUNDS = 21
ROUND_MIN_TIME = "0.2"
CONVERSION_UNITS = (100000, 10000000)  # StringConversionBenchmarks.cpp
SCRIPT_CALL_GOAL = (1.8, 2.2)  # Ir, wall clock


def program(name):
    path = os.path.join(BIN, name)
    return path if os.path.exists(path) else None


def callgrind(arguments, collect_at_start=False):
    """Instructions executed; the probe's `units` line divides them."""
    out_file = os.path.join(OUT, "callgrind.out")
    command = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file]
    if not collect_at_start:
        command.append("--collect-atstart=no")
    result = subprocess.run(command + arguments, capture_output=True, text=True)
    if result.returncode != 0:
        return None, result.stderr.strip().splitlines()[-1:] or ["failed"]
    with open(out_file) as f:
        totals = int(re.search(r"^totals: (\d+)", f.read(), re.M).group(1))
    units = re.search(r"^units (\d+)", result.stdout, re.M)
    return totals / (int(units.group(1)) if units else 1), None


def probe(*arguments):
    return callgrind([program("tavo_probe"), *map(str, arguments)])


def medians(json_file):
    """Median real time in nanoseconds per benchmark name, and errors."""
    with open(json_file) as f:
        data = json.load(f)
    times, errors = {}, {}
    for entry in data["benchmarks"]:
        name = entry.get("run_name", entry["name"])
        if entry.get("error_occurred"):
            errors[name] = entry.get("error_message", "error")
        elif entry.get("aggregate_name") == "median":
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[entry["time_unit"]]
            times[name] = entry["real_time"] * scale
    return times, errors


def process_median(command, runs=STARTUP_RUNS):
    durations = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        durations.append(time.perf_counter() - start)
    return statistics.median(durations) * 1e9


def gbench_times(binary, pattern):
    """Real time in nanoseconds per benchmark of one run of `binary`."""
    result = subprocess.run([binary, f"--benchmark_filter={pattern}",
                             f"--benchmark_min_time={ROUND_MIN_TIME}",
                             "--benchmark_format=json"], capture_output=True, text=True,
                            check=True)
    times = {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if not entry.get("error_occurred"):
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[entry["time_unit"]]
            times[entry["name"]] = entry["real_time"] * scale
    return times


loads = []


def rounds(binary, subject_pattern, floor_pattern, ratio_of):
    """Per-round ratios, subject and floor in turn; the first alternates."""
    ratios = []
    for index in range(ROUNDS):
        loads.append(os.getloadavg()[0])
        order = [subject_pattern, floor_pattern]
        if index % 2:
            order.reverse()
        times = {}
        for pattern in order:
            times[pattern] = gbench_times(binary, pattern)
        value = ratio_of(times[subject_pattern], times[floor_pattern])
        if value is not None:
            ratios.append(value)
    return ratios


def spread(values):
    if not values:
        return "-"
    return f"{statistics.median(values):.2f} ({min(values):.2f}-{max(values):.2f})"


rows = []


def row(measure, figure, floor, wall_ratio, ir_ratio, goal, met):
    rows.append((measure, figure, floor, wall_ratio, ir_ratio, goal, met))


def ratio(a, b):
    return None if a is None or b in (None, 0) else a / b


def fmt(value, unit=""):
    if value is None:
        return "-"
    if isinstance(value, str):
        return value
    return f"{value:,.0f}{unit}" if abs(value) >= 100 else f"{value:.2f}{unit}"


def verdict(ratios, limit):
    known = [r for r in ratios if r is not None]
    if not known:
        return "not measured"
    return "met" if all(r <= limit for r in known) else f"no ({max(known):.2f})"


bench, bench_errors = medians(os.path.join(OUT, "bench.json"))
load, _ = medians(os.path.join(OUT, "load.json"))
classes = subprocess.run([program("tavo_probe"), "classes"], capture_output=True,
                         text=True, check=True).stdout.split()
class_count = sum(1 for label in classes if not label.endswith("(options)"))

# 1. Script calls, empty loop subtracted; wall clock from alternating rounds.
def per_call(times, loop):
    name, empty = f"ScriptCall/{loop}", "ScriptCall/empty"
    if name not in times or empty not in times:
        return None
    return (times[name] - times[empty]) / CALLS_PER_LOOP


for label, loop, bare in (("App.getContentType()", "contentType", "bareContentType"),
                          ('App.help("Docs.getGreenColor")', "help", "bareHelp")):
    name = f"ScriptCall/{loop}"
    goal = f"<= {SCRIPT_CALL_GOAL[0]} Ir, <= {SCRIPT_CALL_GOAL[1]} wall"
    if name in bench_errors or name not in bench:
        row(f"script call {label}", "not registered", "-", None, None, goal, "not measured")
        continue
    wall_rounds = rounds(program("tavo_bench"), f"^ScriptCall/(empty|{loop})$",
                         f"^ScriptCall/(empty|{bare})$",
                         lambda s, f: ratio(per_call(s, loop), per_call(f, bare)))
    wall = per_call(bench, loop)
    wall_bare = per_call(bench, bare)
    ir_empty, _ = probe("script-loop", "empty", SCRIPT_CALLS_UNDER_CALLGRIND)
    ir, _ = probe("script-loop", loop, SCRIPT_CALLS_UNDER_CALLGRIND)
    ir_bare, _ = probe("script-loop", bare, SCRIPT_CALLS_UNDER_CALLGRIND)
    ir_ratio = ratio(ir - ir_empty, ir_bare - ir_empty)
    wall_median = statistics.median(wall_rounds) if wall_rounds else None
    met = (ir_ratio is not None and wall_median is not None and ir_ratio <= SCRIPT_CALL_GOAL[0]
           and wall_median <= SCRIPT_CALL_GOAL[1])
    row(f"script call {label}", f"{fmt(wall, ' ns')} / {fmt(ir - ir_empty)} Ir",
        f"{fmt(wall_bare, ' ns')} / {fmt(ir_bare - ir_empty)} Ir", spread(wall_rounds),
        ir_ratio, goal, "met" if met else "no")

# String conversion, which both sides of a script call pay: per unit against
# a plain copy of the same text.
if any(n.startswith("StringConversion/") for n in bench):
    # Instructions per unit do not depend on the length; counted on the shorter.
    counted = CONVERSION_UNITS[0]
    copy_ir, _ = probe("string-conversion", "copy", counted)
    for conversion in ("toEngine", "fromEngine"):
        conversion_ir, _ = probe("string-conversion", conversion, counted)
        for units in CONVERSION_UNITS:
            wall = bench.get(f"StringConversion/{conversion}/{units}")
            copy_wall = bench.get(f"StringConversion/copy/{units}")
            per_unit = None if wall is None else wall / units
            copy_per_unit = None if copy_wall is None else copy_wall / units
            row(f"string conversion {conversion}, per unit of {units:,}",
                f"{fmt(per_unit, ' ns')} / {fmt(conversion_ir)} Ir",
                f"{fmt(copy_per_unit, ' ns')} / {fmt(copy_ir)} Ir (copy)",
                ratio(wall, copy_wall), ratio(conversion_ir, copy_ir), "report", "reported")

# 2. Command objects: allocations beyond what the declaration needs.
allocation_lines = subprocess.run([program("tavo_probe"), "allocations"], capture_output=True,
                                  text=True, check=True).stdout.splitlines()
per_class = [l.split() for l in allocation_lines[1:] if not l.startswith("    ")]
excess = sum(int(fields[-1]) for fields in per_class)
row(f"command objects ({len(per_class)} registrations)",
    f"{sum(int(f[-3]) for f in per_class)} allocations",
    f"{sum(int(f[-2]) for f in per_class)} asked for by the declarations", None, None,
    "0 beyond those",
    "met" if excess == 0 else f"no (+{excess})")

# 3. Module load, against the bare floor and the class floor.
module_ir, _ = probe("module-load", LOAD_REPETITIONS)
for floor_label, scenario, prefix in (("bare functions", "floor-load", "ModuleLoad/floor"),
                                      ("C++ classes", "class-floor-load",
                                       "ModuleLoad/classFloor")):
    floor_ir, _ = probe(scenario, LOAD_REPETITIONS)
    floor_name = next((n for n in load if n.startswith(prefix + "/")), None)
    wall_rounds = rounds(program("tavo_bench_load"), "^ModuleLoad/module$", f"^{prefix}/",
                         lambda s, f: ratio(s.get("ModuleLoad/module"),
                                            next((v for k, v in f.items()), None)))
    wall_median = statistics.median(wall_rounds) if wall_rounds else None
    ir_ratio = ratio(module_ir, floor_ir)
    met = wall_median is not None and ir_ratio is not None and max(wall_median, ir_ratio) <= 2.0
    row(f"module load ({class_count} classes) vs {floor_label}",
        f"{fmt(load.get('ModuleLoad/module'), ' ns')} / {fmt(module_ir)} Ir",
        f"{fmt(load.get(floor_name), ' ns')} / {fmt(floor_ir)} Ir", spread(wall_rounds),
        ir_ratio, "<= 2.0", "met" if met else "no")

# 4. Shell start-up, whole processes.
shell, minimal = program("tavo-shell"), program("tavo_minimal_engine")
if shell and minimal:
    shell_wall = process_median([shell, "-e", ""])
    minimal_wall = process_median([minimal])
    shell_ir, _ = callgrind([shell, "-e", ""], collect_at_start=True)
    minimal_ir, _ = callgrind([minimal], collect_at_start=True)
    row('shell start-up (tavo-shell -e "")', f"{fmt(shell_wall / 1e3, ' us')} / {fmt(shell_ir)} Ir",
        f"{fmt(minimal_wall / 1e3, ' us')} / {fmt(minimal_ir)} Ir", ratio(shell_wall, minimal_wall),
        ratio(shell_ir, minimal_ir), "report", "reported")
else:
    row("shell start-up", "tavo-shell not built", "-", None, None, "report", "not measured")

# 5. Long texts: cost per item at the largest count against the smallest.
for command, scenario in (("ListPlugins", "list-plugins"), ("FindExtensions", "find-extensions")):
    names = [f"LongText/{command}/{n}" for n in LONG_TEXT_COUNTS]
    if any(n in bench_errors or n not in bench for n in names):
        row(f"long text {command}", "not registered", "-", None, None, "<= 1.5", "not measured")
        continue
    per_item = [bench[n] / c for n, c in zip(names, LONG_TEXT_COUNTS)]
    ir_per_item = [probe(scenario, c)[0] for c in LONG_TEXT_COUNTS]
    small, large = LONG_TEXT_COUNTS[0], LONG_TEXT_COUNTS[-1]
    row(f"long text {command}, per item {large:,} vs {small:,}",
        f"{fmt(per_item[-1], ' ns')} / {fmt(ir_per_item[-1])} Ir",
        f"{fmt(per_item[0], ' ns')} / {fmt(ir_per_item[0])} Ir", ratio(per_item[-1], per_item[0]),
        ratio(ir_per_item[-1], ir_per_item[0]), "<= 1.5",
        verdict([ratio(per_item[-1], per_item[0]), ratio(ir_per_item[-1], ir_per_item[0])], 1.5))
    rows.append((f"  per item at 10,000", f"{fmt(per_item[1], ' ns')} / {fmt(ir_per_item[1])} Ir",
                 "", None, None, "", ""))

header = ("measure", "figure", "floor", "wall ratio", "Ir ratio", "goal", "met")
table = [header] + [(m, f, fl, fmt(w), fmt(i), g, v) for m, f, fl, w, i, g, v in rows]
if loads:
    print(f"\nWall-clock ratios: median (lowest-highest) of {ROUNDS} alternating rounds; "
          f"load average {min(loads):.1f} to {max(loads):.1f} during them")
widths = [max(len(r[i]) for r in table) for i in range(len(header))]
print()
for index, r in enumerate(table):
    print("  ".join(cell.ljust(width) for cell, width in zip(r, widths)).rstrip())
    if index == 0:
        print("  ".join("-" * width for width in widths))

print("\nAllocations per construction (measured, needed by the declaration, excess):")
for line in allocation_lines:
    if not line.startswith("    "):
        print("  " + line)
print("\nConstruction and destruction through the factory (wall-clock median):")
for name, value in bench.items():
    if name.startswith("CommandObject/"):
        label = name.split("/", 1)[1]
        ir, _ = probe("construct", label, CONSTRUCTIONS)
        print(f"  {label:<40} {value:8.0f} ns  {fmt(ir):>8} Ir")
shutil.copy(os.path.join(OUT, "callgrind.out"), os.path.join(OUT, "last-callgrind.out"))
