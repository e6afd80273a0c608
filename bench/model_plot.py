"""Draws cost per vertex against model size from models.json as an SVG: one
line per kind, format and form, ours solid and `assimp export` dashed, on a
logarithmic size axis."""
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
        for who in ("ours", "assimp"):
            if who + "_s" in e:
                lines.setdefault((label, who), []).append(
                    (e["vertices"], e[who + "_s"] / e["vertices"] * 1e9))
    return {key: sorted(points) for key, points in lines.items() if len(points) > 1}


def plot(json_paths, svg_path):
    results = []
    for path in json_paths:
        with open(path) as f:
            results += json.load(f)["results"]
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
        for who, dash in (("ours", ""), ("assimp", ' stroke-dasharray="6 4"')):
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
               f'<text x="{WIDTH - RIGHT + 15}" y="{ly + 16}">dashed: assimp export</text>')
    out.append("</svg>")
    with open(svg_path, "w") as f:
        f.write("\n".join(out) + "\n")
