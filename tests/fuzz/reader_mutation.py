#!/usr/bin/env python3
"""Mutation fuzzing of the file-format library's readers through real shells.

Small model files of a corpus are mutated (bits flipped, bytes set, ranges
cut out or repeated, numbers made huge, the file cut short) and opened in
batches, each batch by a tavo-shell of its own, for a bounded time. The
goals: no shell is lost (each ends with status 0 after its last file), and
every file is either a document or a clean error: a text that names the
file. The inputs of a lost shell are kept in WORK/lost/.

Usage: reader_mutation.py --shell PATH [--models DIR] [--seconds N] [--jobs N]
                          [--work DIR] [--seed N] [--batch N] [--label TEXT]
Prints "reader fuzz (LABEL): ..." lines with the figures; status 1 when a
goal is missed.
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--shell", required=True)
parser.add_argument("--models", default="/usr/share/assimp/models")
parser.add_argument("--seconds", type=float, default=60)
parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
parser.add_argument("--work", default=None)
parser.add_argument("--seed", type=int, default=None)
parser.add_argument("--batch", type=int, default=8)
parser.add_argument("--label", default="plain")
parser.add_argument("--max-bytes", type=int, default=256 * 1024)
args = parser.parse_args()
args.shell = os.path.abspath(args.shell)

# What the library reads (its extension list), so that no run is spent on
# textures and notes. The companions of a model (textures, material files)
# stay where they are: a mutated model may still name them.
READABLE = set(
    "3d 3ds 3mf ac ac3d acc amf ase ask assbin b3d blend bsp bvh cob csm dae dxf enff fbx glb "
    "gltf hmp ifc ifczip iqm irr irrmesh lwo lws lxo md2 md3 md5anim md5camera md5mesh mdc mdl "
    "mesh mot ms3d ndo nff obj off ogex pk3 ply pmx prj q3o q3s raw scn sib smd step stl stp ter "
    "uc vta x x3d x3db xgl xml zae zgl".split())

seed = args.seed if args.seed is not None else int(time.time())
rng = random.Random(seed)
work = args.work or tempfile.mkdtemp(prefix="tavo-reader-fuzz-")
os.makedirs(work, exist_ok=True)
lost_folder = os.path.join(work, "lost")


def corpus_files():
    files = []
    for folder, _, names in os.walk(args.models):
        for name in names:
            path = os.path.join(folder, name)
            extension = name.rsplit(".", 1)[-1].lower() if "." in name else ""
            if extension in READABLE and 0 < os.path.getsize(path) <= args.max_bytes:
                files.append(path)
    return sorted(files)


NUMBER = re.compile(rb"-?\d+(\.\d+)?")
INTERESTING = [b"\x00\x00\x00\x00", b"\xff\xff\xff\xff", b"\xff\xff\xff\x7f", b"\x00\x00\x00\x80",
               b"\x00\x00\x01\x00", b"\xff\xff"]
HUGE_NUMBERS = [b"0", b"-1", b"2147483647", b"4294967295", b"-2147483648", b"99999999999",
                b"1e308", b"nan", b"65536"]


def mutate(data, r):
    data = bytearray(data)
    for _ in range(r.randint(1, 8)):
        if not data:
            data = bytearray(b"\x00")
        at = r.randrange(len(data))
        kind = r.randrange(7)
        if kind == 0:
            data[at] ^= 1 << r.randrange(8)
        elif kind == 1:
            data[at] = r.randrange(256)
        elif kind == 2:
            del data[at:at + r.randint(1, 64)]
        elif kind == 3:
            length = r.randint(1, 64)
            data[at:at] = data[at:at + length] * r.randint(1, 4)
        elif kind == 4:
            data[at:at + 4] = r.choice(INTERESTING)
        elif kind == 5:
            numbers = list(NUMBER.finditer(bytes(data)))
            if numbers:
                number = r.choice(numbers)
                data[number.start():number.end()] = r.choice(HUGE_NUMBERS)
        else:
            del data[r.randint(0, len(data)):]
    return bytes(data)


SCRIPT = r"""
var files = JSON.parse(Host.readText('files.json'));
files.forEach(function (name, i) {
  try {
    App.open(name);
    print('DOCUMENT ' + i);
  } catch (e) {
    print('ERROR ' + i + ' ' + String(e && e.message).replace(/\n/g, ' | '));
  }
});
print('ALL DONE');
"""

lock = threading.Lock()
figures = {"shells": 0, "lost": 0, "files": 0, "documents": 0, "errors": 0, "unclear": 0}
error_kinds = {}
report_kinds = {}
sanitizer_reports = 0


def kind_of(text):
    for key, kind in (("crashed", "reader crashed"), ("did not finish", "reader stopped (time)"),
                      ("node graph", "node graph refused"), ("out of memory", "out of memory"),
                      ("Validation failed", "validation refused"), ("holds no geometry", "no geometry")):
        if key in text:
            return kind
    return "reader refused"


def run_batch(number, sources):
    folder = os.path.join(work, "batch-%d" % number)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    names = []
    for i, source in enumerate(sources):
        name = "m%d.%s" % (i, source.rsplit(".", 1)[-1])
        with open(source, "rb") as original:
            mutated = mutate(original.read(), random.Random(rng.random()))
        with open(os.path.join(folder, name), "wb") as out:
            out.write(mutated)
        names.append(name)
    with open(os.path.join(folder, "files.json"), "w") as out:
        json.dump(names, out)
    with open(os.path.join(folder, "case.js"), "w") as out:
        out.write(SCRIPT)
    command = [args.shell, "-q", "--read-timeout", "5", "--timeout", "120", "--memory-limit",
               "2048", "case.js"]
    try:
        done = subprocess.run(command, cwd=folder, capture_output=True, timeout=300,
                              env=dict(os.environ, TMPDIR=folder))
        status, out, err = done.returncode, done.stdout.decode("utf-8", "replace"), \
            done.stderr.decode("utf-8", "replace")
    except OSError as error:
        # The shell could not be started at all (rebuilt meanwhile, say).
        status, out, err = "not started: %s" % error, "", ""
    except subprocess.TimeoutExpired as expired:
        status, out, err = "hung", (expired.stdout or b"").decode("utf-8", "replace"), ""
    results = {}
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if parts[0] in ("DOCUMENT", "ERROR") and len(parts) >= 2 and parts[1].isdigit():
            results[int(parts[1])] = parts[2] if len(parts) > 2 else ""
    lost = status != 0 or "ALL DONE" not in out or len(results) != len(names)
    global sanitizer_reports
    with lock:
        figures["shells"] += 1
        figures["files"] += len(results)
        if "AddressSanitizer" in err or "runtime error:" in err:
            # A report of a reader's child process, which ended there: the
            # shell went on. Its summary line says where.
            sanitizer_reports += 1
            for line in err.splitlines():
                if line.startswith("SUMMARY:") or "runtime error:" in line:
                    summary = re.sub(r"0x[0-9a-f]+", "ADDR", line)[:160]
                    report_kinds[summary] = report_kinds.get(summary, 0) + 1
        for line in out.splitlines():
            if line.startswith("DOCUMENT "):
                figures["documents"] += 1
            elif line.startswith("ERROR "):
                text = line.split(" ", 2)[2] if len(line.split(" ", 2)) > 2 else ""
                name = names[int(line.split(" ", 2)[1])]
                if ("\"%s\"" % name) not in text:
                    figures["unclear"] += 1
                    print("reader fuzz (%s): an error that names no file: %s" % (args.label, text))
                else:
                    figures["errors"] += 1
                    kind = kind_of(text)
                    error_kinds[kind] = error_kinds.get(kind, 0) + 1
        if lost:
            figures["lost"] += 1
            kept = os.path.join(lost_folder, "batch-%d" % number)
            shutil.copytree(folder, kept)
            print("reader fuzz (%s): shell lost (status %s); inputs kept in %s\n%s" %
                  (args.label, status, kept, err[-2000:]))
    shutil.rmtree(folder, ignore_errors=True)


def main():
    files = corpus_files()
    if not files:
        print("reader fuzz (%s): no model files in %s" % (args.label, args.models))
        return 2
    started = time.time()
    number = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = set()
        while time.time() - started < args.seconds:
            while len(pending) < args.jobs * 2:
                pending.add(pool.submit(run_batch, number, [rng.choice(files)
                                                            for _ in range(args.batch)]))
                number += 1
            done, pending = concurrent.futures.wait(
                pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                future.result()
        for future in concurrent.futures.as_completed(pending):
            future.result()
    seconds = time.time() - started
    kinds = ", ".join("%s %d" % item for item in sorted(error_kinds.items()))
    print("reader fuzz (%s): %d mutated files from %d corpus files in %d shells, %.0f s with "
          "%d jobs, seed %d" % (args.label, figures["files"], len(files), figures["shells"],
                                seconds, args.jobs, seed))
    print("reader fuzz (%s): %d documents, %d clean errors (%s), %d unclear errors, %d shells "
          "lost; contained sanitizer reports: %d" % (
              args.label, figures["documents"], figures["errors"], kinds, figures["unclear"],
              figures["lost"], sanitizer_reports))
    for summary, count in sorted(report_kinds.items(), key=lambda item: -item[1])[:10]:
        print("reader fuzz (%s):   %d x %s" % (args.label, count, summary))
    if args.work is None and figures["lost"] == 0:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if figures["lost"] or figures["unclear"] else 0


sys.exit(main())
