#!/usr/bin/env python3
"""Open+save of a generated grid mesh, or point cloud, in its own binary
format (.ply to .ply, .stl to .stl, .glb to .glb), where our readers and
writers do the whole conversion: the shell itself (`tavo-shell -q -e "App.open(IN); App.save(OUT)"`,
with its read-back check) against `assimp export` of the same file to the
same format and against the I/O floor (`tavo_model_tool io`: read the input,
write as many bytes as our output has, fsync). The three alternate, round by
round; figures are medians of wall time and the peak resident memory of the
process and its children. For binary .ply an "open" row times the open
alone (`tavo-shell -q -e "App.open(IN)"`) against reading the file (the same
floor writing nothing), in ns per vertex.

Usage: same_format.py BIN_DIR WORK_DIR [--vertices N,N] [--cloud N,N] [--rounds R]
                      [--formats ply,stl,glb]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

parser = argparse.ArgumentParser()
parser.add_argument("bin")
parser.add_argument("work")
parser.add_argument("--vertices", default="1000000")
parser.add_argument("--cloud", default="")
parser.add_argument("--rounds", type=int, default=3)
parser.add_argument("--formats", default="ply,stl,glb")
args = parser.parse_args()

TOOL = os.path.join(args.bin, "tavo_model_tool")
SHELL = os.path.join(args.bin, "tavo-shell")
FORMATS = [("ply", "plyb"), ("stl", "stlb"), ("glb", "glb2")]


def measured(command):
    """Wall seconds and peak resident kB of one process and its children."""
    wrapper = [sys.executable, "-c",
               "import sys,resource,time,subprocess;t=time.perf_counter();"
               "p=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL);"
               "print(time.perf_counter()-t,resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss,"
               "p.returncode)"]
    wall, peak, code = subprocess.run(wrapper + command, capture_output=True,
                                      text=True).stdout.split()
    return (float(wall), int(peak)) if int(code) == 0 else None


def convert(source, out):
    return [SHELL, "-q", "-e", f"App.open({json.dumps(source)}); App.save({json.dumps(out)});"]


def medians(samples):
    row = {}
    for who, values in samples.items():
        values = [v for v in values if v]
        if values:
            row[who + "_s"] = statistics.median(v[0] for v in values)
            row[who + "_peak_mb"] = max(v[1] for v in values) // 1024
    return row


def time_open(kind, vertices, source):
    """The open alone against reading the file, in ns per vertex."""
    samples = {"open": [], "read": []}
    for _ in range(args.rounds):
        samples["open"].append(measured([SHELL, "-q", "-e", f"App.open({json.dumps(source)});"]))
        samples["read"].append(measured([TOOL, "io", source, "0",
                                         os.path.join(args.work, "io.bin")]))
    row = {"kind": kind, "vertices": vertices, "format": "ply open",
           "source_bytes": os.path.getsize(source), **medians(samples)}
    print(f"{kind:>5} {vertices:>9} open .ply {row['source_bytes'] / 2**20:7.1f} MiB | open "
          f"{row['open_s']:7.3f} s {row['open_peak_mb']:5} MiB "
          f"{row['open_s'] * 1e9 / vertices:6.1f} ns/vertex | read {row['read_s']:6.3f} s "
          f"{row['read_s'] * 1e9 / vertices:6.1f} ns/vertex | open/read "
          f"{row['open_s'] / row['read_s']:5.1f}", flush=True)
    return row


os.makedirs(args.work, exist_ok=True)
results = []
sizes = [("mesh", int(v)) for v in args.vertices.split(",") if v] + \
    [("cloud", int(v)) for v in args.cloud.split(",") if v]
for kind, vertices in sizes:
    generated = os.path.join(args.work, "generated.ply")
    subprocess.run([TOOL, "generate", kind, str(vertices), generated], check=True,
                   capture_output=True)
    if "ply" in args.formats.split(","):
        results.append(time_open(kind, vertices, generated))
    for extension, assimp_format in FORMATS:
        # STL holds triangles alone.
        if extension not in args.formats.split(",") or (kind == "cloud" and extension == "stl"):
            continue
        source = os.path.join(args.work, "source." + extension)
        made = subprocess.run(convert(generated, source), capture_output=True, text=True)
        if made.returncode != 0:
            # A save our shell refuses (the generated grid's unused vertices,
            # which STL cannot hold, for one) gives no source to convert.
            print(f"{vertices:>9} .{extension:<4} no source: {made.stderr.strip()}", flush=True)
            continue
        ours_out = os.path.join(args.work, "ours." + extension)
        samples = {"ours": [], "assimp": [], "io": []}
        for _ in range(args.rounds):
            samples["assimp"].append(measured(["assimp", "export", source,
                                               os.path.join(args.work, "theirs." + extension),
                                               "-f" + assimp_format]))
            samples["ours"].append(measured(convert(source, ours_out)))
            samples["io"].append(measured([TOOL, "io", source, str(os.path.getsize(ours_out)),
                                           os.path.join(args.work, "io.bin")]))
        row = {"kind": kind, "vertices": vertices, "format": extension,
               "source_bytes": os.path.getsize(source), **medians(samples)}
        results.append(row)
        # The tool fails on some conversions (a point cloud to .ply, for one).
        theirs = (f"{row['assimp_s']:7.3f} s {row['assimp_peak_mb']:5} MiB"
                  if "assimp_s" in row else "fails")
        ratio = f"{row['assimp_s'] / row['ours_s']:4.2f}" if "assimp_s" in row else "-"
        print(f"{kind:>5} {vertices:>9} .{extension:<4} {row['source_bytes'] / 2**20:7.1f} MiB | ours "
              f"{row['ours_s']:7.3f} s {row['ours_peak_mb']:5} MiB | assimp {theirs} | io "
              f"{row['io_s']:6.3f} s | ours/io {row['ours_s'] / row['io_s']:5.1f} | assimp/ours {ratio}",
              flush=True)
        for name in ("source.", "ours.", "theirs."):
            path = os.path.join(args.work, name + extension)
            if os.path.exists(path):
                os.remove(path)
    os.remove(generated)
with open(os.path.join(args.work, "same-format.json"), "w") as f:
    json.dump(results, f, indent=1)
