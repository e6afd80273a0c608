#!/usr/bin/env python3
"""Large-model benchmarks: open+save of generated meshes and point clouds by
size and format, and of the largest real models of assimp-testmodels, side by
side with the file-format library's own command-line tool (`assimp export`)
and with the I/O floor (read the input, write as many bytes as our output
has, fsync); then the undo history of 200 imports. Our open+save is the
shell itself, `tavo-shell -q -e "App.open(IN); App.save(OUT)"`, with its
memory budget, staging folder, writer child, read-back check and
replacement. Every job runs in a process of its own, so its wall time and
peak memory (from wait4, the writer child included) are its own; the
programs of a job alternate over the rounds.

Usage: models.py BIN_DIR RESULT_DIR [--mesh N,N] [--cloud N,N] [--real FILE,FILE]
                 [--rounds R] [--assimp-max N] [--history-imports N] [--out-name NAME]
Writes RESULT_DIR/models.json and prints the table; `report.py models
RESULT_DIR/models.json OUT.svg` draws cost per vertex against size.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("bin")
parser.add_argument("out")
parser.add_argument("--mesh", default="100000,1000000")
parser.add_argument("--cloud", default="100000,1000000,10000000")
parser.add_argument("--real", default=",".join(
    "/usr/share/assimp/models/" + name for name in (
        "STL/Spider_binary.stl", "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
        "PLY/Wuson.ply", "Collada/COLLADA.dae", "STL/Spider_ascii.stl", "OBJ/WusonOBJ.obj")))
parser.add_argument("--rounds", type=int, default=3)
# `assimp export` of a 10M-vertex OBJ takes minutes and many GB; above this
# many vertices only our conversion runs.
parser.add_argument("--assimp-max", type=int, default=10 ** 9)
parser.add_argument("--history-imports", type=int, default=200)
parser.add_argument("--out-name", default="models.json")
args = parser.parse_args()

TOOL = os.path.join(args.bin, "tavo_model_tool")
SHELL = os.path.join(args.bin, "tavo-shell")
WORK = os.path.join(args.out, os.path.splitext(args.out_name)[0] + "-work")
ASSIMP = shutil.which("assimp")

# Output extension, the save option of our conversion ("text" or ""), and the
# format id `assimp export` takes for the same form (None: it has no such
# writer).
MESH_JOBS = [("obj", "", "obj"), ("ply", "", "plyb"), ("ply", "text", "ply"),
             ("stl", "", "stlb"), ("stl", "text", "stl"), ("glb", "", "glb2")]
CLOUD_JOBS = [("ply", "", "plyb"), ("ply", "text", "ply"), ("obj", "", "obj"),
              ("glb", "", "glb2")]
REAL_JOBS = [("ply", "", "plyb"), ("stl", "", "stlb"), ("obj", "", "obj"), ("glb", "", "glb2")]


def run(command):
    """The standard output of one process, which must succeed."""
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(" ".join(command) + ": " + result.stderr.strip())
    return result.stdout


def run_measured(command):
    """Wall seconds and peak resident kB of one process. A small wrapper
    process runs it, so that the children's peak is that one's alone."""
    wrapper = [sys.executable, "-c",
               "import os,sys,resource,time,subprocess;"
               "t=time.perf_counter();p=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL);"
               "w=time.perf_counter()-t;"
               "print(w, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, p.returncode)"]
    result = subprocess.run(wrapper + command, capture_output=True, text=True)
    wall, peak, code = result.stdout.split()
    if int(code) != 0:
        return None
    return float(wall), int(peak)


def shell_convert(source, out, option=""):
    """The shell's command line that opens `source` and saves it as `out`."""
    script = ("Host.setSaveOptions({ text: true }); " if option == "text" else "") + \
        f"App.open({json.dumps(source)}); App.save({json.dumps(out)});"
    return [SHELL, "-q", "-e", script]


def size_name(vertices):
    return f"{vertices // 1000000}M" if vertices >= 1000000 else f"{vertices // 1000}k"


def measure(kind, vertices, source, jobs, results, name=None):
    for extension, option, assimp_format in jobs:
        form = option or ("binary" if extension in ("ply", "stl") else "")
        ours_out = os.path.join(WORK, f"ours.{extension}")
        theirs_out = os.path.join(WORK, f"theirs.{extension}")
        samples = {"ours": [], "assimp": [], "io": []}
        failures = {}
        ours_command = shell_convert(source, ours_out, option)
        for _ in range(args.rounds):
            if (ASSIMP and assimp_format and "assimp_failed" not in failures
                    and vertices <= args.assimp_max):
                theirs = run_measured([ASSIMP, "export", source, theirs_out, "-f" + assimp_format])
                if theirs is None:
                    failures["assimp_failed"] = True
                else:
                    samples["assimp"].append(theirs)
            ours = run_measured(ours_command)
            if ours is None:
                failures["ours_failed"] = True
                break
            samples["ours"].append(ours)
            written = os.path.getsize(ours_out)
            samples["io"].append(run_measured([TOOL, "io", source, str(written),
                                               os.path.join(WORK, "io.bin")]))
        entry = {"kind": kind, "vertices": vertices, "format": extension, "form": form,
                 **failures}
        if name:
            entry["name"] = name
        if kind == "cloud":
            entry["points_bytes"] = vertices * 12  # three single floats per point, as held
        if os.path.exists(ours_out):
            entry["output_bytes"] = os.path.getsize(ours_out)
        for who, values in samples.items():
            values = [v for v in values if v is not None]
            if values:
                entry[who + "_s"] = statistics.median(v[0] for v in values)
                entry[who + "_peak_kb"] = max(v[1] for v in values)
        if os.path.exists(theirs_out):
            entry["assimp_output_bytes"] = os.path.getsize(theirs_out)
        results.append(entry)
        print_row(entry)
        for path in (ours_out, theirs_out):
            if os.path.exists(path):
                os.remove(path)


def print_row(e):
    def ratio(a, b):
        return f"{e[a] / e[b]:.2f}" if a in e and b in e and e[b] else "-"
    theirs = ("assimp  failed" + " " * 14 if e.get("assimp_failed") else
              f"assimp {e['assimp_s']:7.3f} s {e['assimp_peak_kb'] / 1024:7.0f} MB" if "assimp_s" in e
              else "assimp  not run             ")
    label = e.get("name") or size_name(e["vertices"])
    if e.get("ours_failed"):
        print(f"{e['kind']:5} {label:>4} {e['format']:3} {e['form']:8} ours failed | {theirs}",
              flush=True)
        return
    print(f"{e['kind']:5} {label:>4} {e['format']:3} {e['form']:8} "
          f"ours {e['ours_s']:7.3f} s {e['ours_peak_kb'] / 1024:7.0f} MB "
          f"| {theirs} | io {e['io_s']:6.3f} s x{ratio('ours_s', 'io_s')} | "
          f"time x{ratio('ours_s', 'assimp_s')} peak x{ratio('ours_peak_kb', 'assimp_peak_kb')} "
          f"| {e['ours_s'] / e['vertices'] * 1e9:6.0f} ns/vertex", flush=True)


def vertices_of(path):
    """The vertices of a model as the core opens it."""
    out = os.path.join(WORK, "count.ply")
    run(shell_convert(path, out))
    with open(out, "rb") as f:
        for line in f:
            if line.startswith(b"element vertex "):
                return int(line.split()[2])
    return 0


def history(results):
    # A cloud of 75 000 points is a binary PLY of 0.9 MB.
    source = os.path.join(WORK, "history.ply")
    run([TOOL, "generate", "cloud", "75000", source])
    entry = json.loads(run([TOOL, "history", source, str(args.history_imports)]))
    entry["file_bytes"] = os.path.getsize(source)
    entry["imports"] = args.history_imports
    growth = (entry["peak_kb"] - entry["start_kb"]) * 1024
    entry["peak_over_document"] = growth / entry["document_bytes"]
    results.append({"kind": "history", **entry})
    print(f"history: {args.history_imports} imports of a {entry['file_bytes'] / 1e6:.2f} MB PLY, "
          f"document {entry['document_bytes'] / 1e6:.0f} MB, history's own "
          f"{entry['history_bytes'] / 1e6:.1f} MB, {entry['undo_steps']} steps, peak growth "
          f"{growth / 1e6:.0f} MB = x{entry['peak_over_document']:.2f} the document, "
          f"{entry['history_s']:.2f} s", flush=True)


def main():
    os.makedirs(WORK, exist_ok=True)
    results = []
    if args.history_imports > 0:
        history(results)
    for kind, sizes, jobs, extension in (("mesh", args.mesh, MESH_JOBS, "obj"),
                                         ("cloud", args.cloud, CLOUD_JOBS, "ply")):
        for vertices in (int(s) for s in sizes.split(",") if s):
            source = os.path.join(WORK, f"{kind}{size_name(vertices)}.{extension}")
            run([TOOL, "generate", kind, str(vertices), source])
            measure(kind, vertices, source, jobs, results)
            os.remove(source)
    for path in (p for p in args.real.split(",") if p):
        name = os.path.basename(path)
        measure("real", vertices_of(path), path, REAL_JOBS, results, name)
    with open(os.path.join(args.out, args.out_name), "w") as f:
        json.dump({"assimp": ASSIMP, "rounds": args.rounds, "results": results}, f, indent=1)
    shutil.rmtree(WORK)


main()
