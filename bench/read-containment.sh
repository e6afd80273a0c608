#!/usr/bin/env bash
# The cost of running the readers in a child process: the large models of
# bench/models.py (generated: a mesh of 1 000 000 vertices as OBJ, point
# clouds of 1 000 000 and 10 000 000 as binary PLY; and the largest real
# models of assimp-testmodels), then every model of the corpus outside its
# invalid/ folder. Reads in the child and in the process take turns
# (tavo_bench_read_containment); builds build-bench (Release) as bench/run
# does.
#
#   bench/read-containment.sh [ROUNDS]     rounds per file (default 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
rounds="${1:-5}"
models=/usr/share/assimp/models
jobs="$(( $(nproc) < 8 ? $(nproc) : 8 ))"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target tavo_bench_read_containment tavo_model_tool >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/tavo_model_tool" generate mesh 1000000 "$work/mesh-1m.obj" >/dev/null
"$build/bin/tavo_model_tool" generate cloud 1000000 "$work/cloud-1m.ply" >/dev/null
"$build/bin/tavo_model_tool" generate cloud 10000000 "$work/cloud-10m.ply" >/dev/null
echo "== large models"
"$build/bin/tavo_bench_read_containment" --rounds "$rounds" --each "$work"/*.obj "$work"/*.ply \
  "$models/STL/Spider_binary.stl" "$models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb" \
  "$models/PLY/Wuson.ply" "$models/Collada/COLLADA.dae" "$models/STL/Spider_ascii.stl" \
  "$models/OBJ/WusonOBJ.obj"
echo "== the corpus, without invalid/"
mapfile -t folders < <(find "$models" -mindepth 1 -maxdepth 1 -type d ! -name invalid | sort)
"$build/bin/tavo_bench_read_containment" --rounds "$rounds" "${folders[@]}"
