#!/usr/bin/env bash
# Checks what is generated from the running module: the committed command
# reference must match the build's, and the TypeScript declarations must
# accept the tour and reject a script that misuses an argument type.
# Usage: check-generated.sh BUILD_DIR   (set UPDATE=1 to rewrite docs/commands.md)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shell="$build/bin/tavo-shell"
work="$build/generated"
mkdir -p "$work"

"$shell" --manifest >"$work/manifest.json"
python3 "$root/scripts/gen-command-docs.py" <"$work/manifest.json" >"$work/commands.md"
if [[ ${UPDATE:-0} == 1 ]]; then
  cp "$work/commands.md" "$root/docs/commands.md"
fi
if ! diff -u "$root/docs/commands.md" "$work/commands.md"; then
  echo "docs/commands.md differs from what the build generates;" \
       "run UPDATE=1 scripts/check-generated.sh" >&2
  exit 1
fi
echo "command reference: up to date"

# The TypeScript compiler comes from the npm registry, into the build tree.
if [[ ! -x "$work/node_modules/.bin/tsc" ]]; then
  (cd "$work" && npm install --silent --no-audit --no-fund --prefix "$work" typescript@5 >/dev/null)
fi
tsc="$work/node_modules/.bin/tsc"
"$shell" --typescript >"$work/tavo.d.ts"
check() {
  "$tsc" --noEmit --allowJs --checkJs --strict false --target es2015 --lib es2015 \
    "$work/tavo.d.ts" "$@"
}
check "$root/examples/tour.js"
echo "typescript: the tour type-checks"
if check "$root/tests/manifest/misuse.js" >"$work/misuse.log" 2>&1; then
  echo "typescript: the misuse script type-checked, but must not" >&2
  exit 1
fi
grep -q "error TS2345" "$work/misuse.log"
echo "typescript: the misuse script is rejected"
