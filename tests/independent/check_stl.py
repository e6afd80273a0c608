"""Reads the STL files tavo_writer_samples wrote with an independent reader
and compares every triangle's corners with what they must be, to the bit.
Exits 77 (skipped) when the reader is not installed.

Usage: check_stl.py FOLDER SEEDS
"""
import sys

try:
    import numpy
    from stl import mesh as stl_mesh
except ImportError as error:
    print(f"SKIPPED: the independent STL reader is not installed ({error}); "
          "scripts/setup-deps.sh --reliability installs python3-stl")
    sys.exit(77)


def expected_triangles(path):
    """The triangles of each polygon, fanned from its first corner."""
    triangles = []
    with open(path) as lines:
        for line in lines:
            bits = [int(word, 16) for word in line.split()]
            corners = [bits[i:i + 3] for i in range(0, len(bits), 3)]
            for i in range(2, len(corners)):
                triangles.append(corners[0] + corners[i - 1] + corners[i])
    return numpy.array(triangles, dtype=numpy.uint32).reshape(-1, 9)


def main():
    folder, seeds = sys.argv[1], int(sys.argv[2])
    files = differences = 0
    for seed in range(1, seeds + 1):
        expected = expected_triangles(f"{folder}/{seed}.corners")
        for form in ("binary", "text"):
            path = f"{folder}/{seed}.{form}.stl"
            read = stl_mesh.Mesh.from_file(path, calculate_normals=False)
            files += 1
            got = numpy.ascontiguousarray(read.vectors, dtype=numpy.float32)
            got = got.view(numpy.uint32).reshape(-1, 9)
            if got.shape != expected.shape:
                print(f"{path}: {len(got)} triangles, not {len(expected)}")
                differences += 1
                continue
            for t in numpy.nonzero((got != expected).any(axis=1))[0]:
                print(f"{path}: triangle {t} differs")
                differences += 1
    print(f"{files} files read, {differences} differences")
    sys.exit(0 if differences == 0 and files != 0 else 1)


main()
