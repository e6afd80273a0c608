#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# With --reliability also what CI's format check, the memory checks, the
# fuzzers and the save corpus run need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libassimp-dev assimp-testmodels assimp-utils duktape-dev libedit-dev tmux
  nlohmann-json3-dev libfast-float-dev python3
  # libclang's Python bindings: the build's contract check lists declarations with them.
  python3-clang-14
  libosmesa6-dev libpng-dev
  # The window's X11 handles come through GLFW's native header, which includes
  # the RandR extension's.
  libglfw3-dev libx11-dev libxrandr-dev xvfb xdotool imagemagick desktop-file-utils
)
if [[ ${1:-} == --reliability ]]; then
  packages+=(valgrind clang clang-14 clang-format libclang-rt-14-dev assimp-testmodels)
  # Independent readers that check our writers (tests/independent).
  packages+=(python3-stl libopenmesh-dev)
fi
# Node.js and npm come with the machine on most set-ups (and from another
# source than Debian's); install Debian's only where there are none.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Khronos glTF validator, pinned, from the npm registry into .tools: the
# glTF writer's tests run it over what the writer wrote (tests/independent).
gltf_validator=gltf-validator@2.0.0-dev.3.10
tools="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.tools"
installed="$(node -p "require('$tools/node_modules/gltf-validator/package.json').version" 2>/dev/null || true)"
if [[ gltf-validator@$installed != "$gltf_validator" ]]; then
  echo "Installing: $gltf_validator"
  mkdir -p "$tools"
  npm install --silent --no-audit --no-fund --no-save --prefix "$tools" "$gltf_validator"
fi
