"""Draws cost per vertex against model size from models.json as an SVG: one
line per kind, format and form, ours solid, `assimp export` dashed and the
I/O floor dotted, on a logarithmic size axis; and prints the results as a
Markdown table."""
import json
import math

WIDTH, HEIGHT = 900, 520
LEFT, RIGHT, TOP, BOTTOM = 80, 250, 40, 60
COLOURS = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b", "#e377c2",
           "#7f7f7f", "#bcbd22", "#17becf"]


def series(results):
    lines = {}
    for e in results:
        if e["kind"] not in ("mesh", "cloud"):
            continue
        label = " ".join(part for part in (e["kind"], "." + e["format"], e["form"]) if part)
        for who in ("ours", "assimp", "io"):
            if who + "_s" in e:
                lines.setdefault((label, who), []).append(
                    (e["vertices"], e[who + "_s"] / e["vertices"] * 1e9))
    return {key: sorted(points) for key, points in lines.items() if len(points) > 1}


def size_name(vertices):
    return f"{vertices // 1000000}M" if vertices >= 1000000 else f"{vertices // 1000}k"


def table(results):
    """The Markdown rows of the conversions: time and peak (MiB) of the shell's
    open+save, `assimp export`, the I/O floor, the ratios, and for point
    clouds the peak over the bytes of the points."""
    def mib(kb):
        return f"{kb / 1024:.0f} MB"

    def seconds(s):
        return f"{s:.3f} s" if s < 1 else f"{s:.2f} s"

    rows = ["| Model | Save as | Shell: time, peak | `assimp export`: time, peak | I/O floor "
            "| Shell / floor | Time ratio | Peak ratio | ns/vertex | Peak / points |",
            "|---|---|---|---|---|---|---|---|---|---|"]
    order = {"mesh": 0, "cloud": 1, "real": 2}
    for e in sorted(results, key=lambda e: (order.get(e["kind"], 3),
                                            e.get("vertices", 0) if e["kind"] != "real" else 0)):
        if e["kind"] not in ("mesh", "cloud", "real"):
            continue
        model = e.get("name") or f"{e['kind']} {size_name(e['vertices'])}"
        form = " ".join(part for part in ("." + e["format"], e["form"]) if part)
        if e.get("ours_failed"):
            rows.append(f"| {model} | {form} | refused | | | | | | | |")
            continue
        theirs = ("fails" if e.get("assimp_failed") else
                  f"{seconds(e['assimp_s'])}, {mib(e['assimp_peak_kb'])}" if "assimp_s" in e
                  else "not run")
        ratio_t = f"{e['ours_s'] / e['assimp_s']:.2f}" if "assimp_s" in e else "-"
        ratio_p = f"{e['ours_peak_kb'] / e['assimp_peak_kb']:.2f}" if "assimp_s" in e else "-"
        points = (f"{e['ours_peak_kb'] * 1024 / e['points_bytes']:.2f}"
                  if e["kind"] == "cloud" and e.get("points_bytes") else "")
        rows.append(f"| {model} | {form} | {seconds(e['ours_s'])}, {mib(e['ours_peak_kb'])} "
                    f"| {theirs} | {seconds(e['io_s'])} | {e['ours_s'] / e['io_s']:.1f} "
                    f"| {ratio_t} | {ratio_p} | {e['ours_s'] / e['vertices'] * 1e9:.0f} "
                    f"| {points} |")
    return "\n".join(rows)


def plot(json_paths, svg_path):
    results = []
    for path in json_paths:
        with open(path) as f:
            results += json.load(f)["results"]
    print(table(results))
    lines = series(results)
    sizes = [x for points in lines.values() for x, _ in points]
    costs = [y for points in lines.values() for _, y in points]
    x_low, x_high = math.log10(min(sizes)), math.log10(max(sizes))
    y_high = max(costs) * 1.1

    def px(x):
        return LEFT + (math.log10(x) - x_low) / max(x_high - x_low, 1e-9) * (WIDTH - LEFT - RIGHT)

    def py(y):
        return HEIGHT - BOTTOM - y / y_high * (HEIGHT - TOP - BOTTOM)

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'font-family="sans-serif" font-size="12">',
           f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>',
           f'<text x="{LEFT}" y="22" font-size="15">Open + save through the save path, read-back '
           f'included: wall time per vertex (median of the rounds, whole process)</text>',
           f'<line x1="{LEFT}" y1="{py(0)}" x2="{WIDTH - RIGHT}" y2="{py(0)}" stroke="black"/>',
           f'<line x1="{LEFT}" y1="{py(0)}" x2="{LEFT}" y2="{TOP}" stroke="black"/>',
           f'<text x="{(LEFT + WIDTH - RIGHT) / 2}" y="{HEIGHT - 15}" text-anchor="middle">'
           f'vertices (log scale)</text>',
           f'<text x="18" y="{(TOP + HEIGHT - BOTTOM) / 2}" text-anchor="middle" '
           f'transform="rotate(-90 18 {(TOP + HEIGHT - BOTTOM) / 2})">ns per vertex</text>']
    for exponent in range(math.floor(x_low), math.ceil(x_high) + 1):
        x = 10 ** exponent
        if x_low - 1e-9 <= exponent <= x_high + 1e-9:
            label = f"{x // 1000000}M" if x >= 1000000 else f"{x // 1000}k"
            out.append(f'<text x="{px(x)}" y="{py(0) + 18}" text-anchor="middle">{label}</text>')
    step = 10 ** math.floor(math.log10(y_high / 4)) if y_high > 0 else 1
    y = 0
    while y <= y_high:
        out.append(f'<line x1="{LEFT - 4}" y1="{py(y)}" x2="{WIDTH - RIGHT}" y2="{py(y)}" '
                   f'stroke="#ddd"/><text x="{LEFT - 8}" y="{py(y) + 4}" '
                   f'text-anchor="end">{y:g}</text>')
        y += step * (2 if y_high / step > 10 else 1)
    labels = sorted({label for label, _ in lines})
    for index, label in enumerate(labels):
        colour = COLOURS[index % len(COLOURS)]
        for who, dash in (("ours", ""), ("assimp", ' stroke-dasharray="6 4"'),
                          ("io", ' stroke-dasharray="1 3"')):
            points = lines.get((label, who))
            if points:
                path = " ".join(f"{px(x):.1f},{py(y):.1f}" for x, y in points)
                out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" '
                           f'stroke-width="2"{dash}/>')
        ly = TOP + 18 * index
        out.append(f'<line x1="{WIDTH - RIGHT + 15}" y1="{ly}" x2="{WIDTH - RIGHT + 40}" '
                   f'y2="{ly}" stroke="{colour}" stroke-width="2"/>'
                   f'<text x="{WIDTH - RIGHT + 46}" y="{ly + 4}">{label}</text>')
    ly = TOP + 18 * len(labels) + 10
    out.append(f'<text x="{WIDTH - RIGHT + 15}" y="{ly}">solid: ours</text>'
               f'<text x="{WIDTH - RIGHT + 15}" y="{ly + 16}">dashed: assimp export</text>'
               f'<text x="{WIDTH - RIGHT + 15}" y="{ly + 32}">dotted: I/O floor</text>')
    out.append("</svg>")
    with open(svg_path, "w") as f:
        f.write("\n".join(out) + "\n")
