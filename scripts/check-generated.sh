#!/usr/bin/env bash
# Checks what is generated from the running module: the committed command
# reference and examples/tavo.d.ts must match the build's, and the TypeScript
# declarations must accept the examples as ECMAScript 5, merge with the
# browser's libraries, and reject a script that misuses an argument type.
# Usage: check-generated.sh BUILD_DIR
#   (set UPDATE=1 to rewrite docs/commands.md and examples/tavo.d.ts)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
shell="$build/bin/tavo-shell"
work="$build/generated"
mkdir -p "$work"

# Compares a generated file with its committed copy (copies it first with
# UPDATE=1).
keep_up_to_date() {
  local generated="$1" committed="$2"
  if [[ ${UPDATE:-0} == 1 ]]; then
    cp "$generated" "$root/$committed"
  fi
  if ! diff -u "$root/$committed" "$generated"; then
    echo "$committed differs from what the build generates;" \
         "run UPDATE=1 scripts/check-generated.sh" >&2
    exit 1
  fi
  echo "$committed: up to date"
}

"$shell" --manifest >"$work/manifest.json"
python3 "$root/scripts/gen-command-docs.py" <"$work/manifest.json" >"$work/commands.md"
keep_up_to_date "$work/commands.md" docs/commands.md
# The declarations that examples/jsconfig.json hands an editor.
"$shell" --typescript >"$work/tavo.d.ts"
keep_up_to_date "$work/tavo.d.ts" examples/tavo.d.ts

# The TypeScript compiler comes from the npm registry, into the build tree.
if [[ ! -x "$work/node_modules/.bin/tsc" ]]; then
  if ! command -v npm >/dev/null 2>&1 ||
     ! (cd "$work" && npm install --silent --no-audit --no-fund --prefix "$work" typescript@5) \
       >"$work/npm.log" 2>&1; then
    echo "typescript: FAILED: the TypeScript compiler cannot be installed from the npm" \
         "registry (see $work/npm.log), so the declarations are not checked" >&2
    exit 1
  fi
fi
tsc="$work/node_modules/.bin/tsc"
# The engine speaks ECMAScript 5.1, and so does the check.
check() {
  "$tsc" --noEmit --allowJs --checkJs --strict false --target es5 --lib "${lib:-es5}" \
    "$work/tavo.d.ts" "$@"
}
check "$root/examples/tour.js" "$root/examples/convert.js"
echo "typescript: the examples type-check as ECMAScript 5"
"$tsc" -p "$root/examples/jsconfig.json"
echo "typescript: examples/jsconfig.json checks its folder"
# Beside scripts that run on their own, each with the same top-level names,
# the same settings find no clash between them.
separate="$work/separate-scripts"
mkdir -p "$separate"
cp "$root/examples/jsconfig.json" "$work/tavo.d.ts" "$root"/tests/manifest/separate-scripts/*.js \
  "$separate/"
"$tsc" -p "$separate/jsconfig.json"
echo "typescript: examples/jsconfig.json checks separate scripts each on its own"
# An editor may load the browser's libraries beside ours; they must merge.
lib=es5,dom check "$root/tests/manifest/with-browser-libraries.js"
echo "typescript: the declarations merge with the browser's libraries"
if check "$root/tests/manifest/misuse.js" >"$work/misuse.log" 2>&1; then
  echo "typescript: the misuse script type-checked, but must not" >&2
  exit 1
fi
grep -q "error TS2345" "$work/misuse.log"
if check "$root/tests/manifest/beyond-es5.js" >"$work/beyond-es5.log" 2>&1; then
  echo "typescript: a script beyond ECMAScript 5 type-checked, but must not" >&2
  exit 1
fi
grep -q "error TS2585" "$work/beyond-es5.log"
echo "typescript: the misuse script and a script beyond ECMAScript 5 are rejected"
