#!/usr/bin/env bash
# Folder jobs through the real shell: examples/convert.js over copies of
# corpus folders, and the core's reasons for refused plug-ins.
#   folder_jobs.sh SHELL EXAMPLE_PLUGIN NON_PLUGIN_LIBRARY SOURCE_DIR WORK_DIR
set -uo pipefail
shell="$1"
plugin="$2"
library="$3"
source_dir="$4"
work="$5"
corpus=/usr/share/assimp/models
convert="$source_dir/examples/convert.js"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # what, expected, actual
  [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"
}
# The number in "NAME N" of the summary line "converted N, failed N; left
# alone: N companion files (...), N other files".
summary_count() {  # summary, word
  sed -n "s/.*$2 \([0-9]*\).*/\1/p; s/.*\([0-9][0-9]*\) $2.*/\1/p" <<<"$1" | head -n 1
}
count_files() {  # folder, find's name tests
  local folder="$1"
  shift
  find "$folder" -type f \( "$@" \) | wc -l
}

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

# Runs convert.js on a copy of a corpus folder; checks that every model file
# was tried, every companion counted, every converted one written, and that
# no warning line repeats.
convert_copy() {  # corpus sub-folder, model name tests..., --, companion name tests...
  local name="$1"
  shift
  local models=() companions=()
  while [[ $1 != -- ]]; do models+=("$1"); shift; done
  shift
  companions=("$@")
  if [[ ! -d $corpus/$name ]]; then
    fail "the corpus folder $corpus/$name is missing"
    return
  fi
  cp -r "$corpus/$name" "in-$name"
  mkdir "out-$name"
  "$shell" -q "$convert" "in-$name" "out-$name" ply >"$name.out" 2>"$name.err"
  local status=$?
  local summary converted failed companions_seen
  summary="$(cat "$name.out")"
  converted="$(summary_count "$summary" converted)"
  failed="$(summary_count "$summary" failed)"
  companions_seen="$(sed -n 's/.*left alone: \([0-9]*\) companion.*/\1/p' <<<"$summary")"
  expect_eq "$name: models tried" "$(count_files "in-$name" "${models[@]}")" "$((converted + failed))"
  expect_eq "$name: companions" "$(count_files "in-$name" "${companions[@]}")" "$companions_seen"
  expect_eq "$name: files written" "$converted" "$(find "out-$name" -type f | wc -l)"
  expect_eq "$name: status" "$([[ $failed -gt 0 ]] && echo 1 || echo 0)" "$status"
  [[ $converted -gt 0 ]] || fail "$name: nothing converted"
  if grep -v '^Warning: ' "$name.err" | grep -Eqi '\.(mtl|jpg|png|bin):'; then
    fail "$name: a companion was reported as a failure"
  fi
  local repeated
  repeated="$(grep '^Warning: ' "$name.err" | sort | uniq -d)"
  [[ -z $repeated ]] || fail "$name: warning lines repeat: $repeated"
}

convert_copy OBJ -iname '*.obj' -- -iname '*.mtl' -o -iname '*.jpg' -o -iname '*.png'
convert_copy glTF2 -iname '*.gltf' -o -iname '*.glb' -- -iname '*.bin' -o -iname '*.png' \
  -o -iname '*.jpg' -o -iname '*.vert' -o -iname '*.frag'
# A model of a sub-folder is written under its path.
[[ -f out-glTF2/BoxTextured-glTF_BoxTextured.ply ]] ||
  fail "glTF2: BoxTextured-glTF/BoxTextured.gltf was not written as BoxTextured-glTF_BoxTextured.ply"
# The OBJ folder has a file whose one warning comes many times.
grep -Eq '^Warning: .*\(([0-9]+) times\)$' OBJ.err || fail "OBJ: no warning with its count"

# A folder that holds only a sub-folder with one model: found, converted, 0.
mkdir -p nested/deeper out-nested
cp -r "$corpus/glTF2/BoxTextured-glTF" nested/deeper/
"$shell" -q "$convert" nested out-nested stl >nested.out 2>nested.err
expect_eq "nested: status" 0 $?
expect_eq "nested: written" "deeper_BoxTextured-glTF_BoxTextured.stl" "$(ls out-nested)"

# Nothing that opens: a message and status 1, also for a pattern without matches.
mkdir -p companions-only/sub out-none
cp "$corpus/OBJ/spider.mtl" companions-only/sub/
"$shell" -q "$convert" companions-only out-none >none.out 2>none.err
expect_eq "no models: status" 1 $?
grep -q 'no model file matched "\*" in companions-only' none.err ||
  fail "no models: no message saying so: $(cat none.err)"
"$shell" -q "$convert" "in-OBJ" out-none ply '*.none' >none2.out 2>none2.err
expect_eq "no match: status" 1 $?
grep -q 'no model file matched "\*.none"' none2.err || fail "no match: no message: $(cat none2.err)"
[[ -z "$(ls out-none)" ]] || fail "no models: something was written"

# Refused plug-ins: the script sees the module's text, standard error gets
# the core's reason, behind the call's name.
cp "$plugin" example.so
cp "$library" notaplugin.so
cat >plugins.js <<'JS'
["/etc/passwd", "missing.so", "notaplugin.so", "example.so", "example.so", "./example.so"]
    .forEach(function (name) {
        try {
            print(name + ": " + App.loadPlugin(name));
        } catch (e) {
            print(name + ": " + e.message);
        }
    });
JS
"$shell" -q plugins.js >plugins.out 2>plugins.err
expect_eq "plug-ins: status" 0 $?
expect_eq "plug-ins: what scripts see" "/etc/passwd: Plug-in could not be loaded!
missing.so: Plug-in could not be loaded!
notaplugin.so: Plug-in could not be loaded!
example.so: Plug-in Loaded!
example.so: Plug-in could not be loaded!
./example.so: Plug-in could not be loaded!" "$(cat plugins.out)"
expect_eq "plug-ins: the core's reasons" "App.loadPlugin: Cannot load \"/etc/passwd\": it is not an ELF shared library.
App.loadPlugin: The file \"missing.so\" does not exist or is not a regular file.
App.loadPlugin: \"notaplugin.so\" is not a script plug-in: it has no usable TavoScriptPluginEntry.
App.loadPlugin: \"example.so\" is already loaded.
App.loadPlugin: \"./example.so\" is already loaded." "$(cat plugins.err)"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "folder jobs: all checks passed"
