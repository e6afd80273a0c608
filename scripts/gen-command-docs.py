#!/usr/bin/env python3
"""Writes the command reference (Markdown) from the manifest that
`tavo-shell --manifest` prints, read from standard input."""
import json
import sys


# Written by hand: what the commands do with unusual names and an
# incomplete application, which the manifest cannot show.
SAFEGUARDS = [
    "## Unusual names and an incomplete application",
    "",
    "- A NUL inside a file name: `App.open`, `App.import` and `App.save` hand the whole name "
    "to the application, which refuses it as naming no file; `App.loadPlugin` loads nothing "
    "for it; `App.loadScript` reports it as a file that does not exist.",
    "- Characters in error texts: in what an error of `App.open`, `App.import`, `App.save` or "
    "`App.loadScript` quotes (a file name, the application's or the script engine's text), "
    "every character above U+00FF and every control character (U+0000 to U+001F, U+007F to "
    "U+009F) becomes `?`, so that a NUL cannot cut the text short and an escape sequence "
    "cannot act on the terminal; the others up to U+00FF arrive as their Latin-1 bytes.",
    "- Long names: a name of more than 1000 UTF-16 units that the warning of `App.help` or an "
    "error of `App.loadScript` quotes is shortened to its first and last 500 units around "
    "`... (N characters) ...`, N being its length, without splitting a surrogate pair.",
    "- The camera flag: when `App.clearDocument` or `App.open` fails while it has the camera "
    "flag switched off, the flag is put back to the value it had before.",
    "- No active session, shell, script engine or application: a command that needs the "
    "missing part raises an error that names the command and the part, such as "
    "`\"App.open\" cannot run: there is no active session.`, and calls nothing further.",
]


# Written by hand: what a command's own texts leave out or say loosely,
# printed after its entry.
NOTES = {
    "App.help": [
        "`App.help` finds a name only as it is spelt in full, with its namespace and in the "
        "same case: `App.help(\"App.open\")` or `App.help(\"Docs.setColorScheme\")`; a part "
        "of a name (`\"open\"`) or another case (`\"App.Open\"`) finds nothing. It returns "
        "the call form and, on a line of its own, the description. For a name it does not know "
        "it returns `\"\"` and warns on standard error, `\"open\" not found: Did you forget "
        "to include the namespace in the name?` (for a name with a dot: `Is the spelling "
        "correct?`). `App.findExtensions` is the one that finds a part of a name.",
    ],
    "App.getPickRayEvent": [
        "The seven numbers are the ray's origin (x, y, z), its direction (x, y, z) and its "
        "parameter t, in the scene's world coordinates (every node's transform applied), "
        "which the camera uses too. Origin and direction are kept as single-precision "
        "numbers (0.1 arrives as 0.10000000149011612), t exactly. A ray from "
        "`Host.pickAt` starts at the camera's eye, has a direction of length 1 and a t that is "
        "the distance to the first triangle it hits, or -1 when it hits none; one from "
        "`Host.fireRay` holds what was given. Each ray is handed out once: without a ray "
        "fired since the last call the result is `[]`, and of two rays fired between calls "
        "only the second is kept.",
    ],
    "App.setHotkey": [
        "`App.setHotkey` returns `true` once the call is bound and never `false`: it throws "
        "instead. A combination that is not valid throws `Invalid hotkey specified! Valid "
        "examples are 'Ctrl-Z' and 'Ctrl-Alt-T'`; a call text that does not end in `()` after "
        "at least one character throws `Invalid function specified! Valid examples are "
        "'App.undo()' and 'View.top()'`. A combination is zero or more modifiers (`Ctrl` or "
        "`Control`, `Alt`, `Shift`, `Meta`, each at most once), then a key (`A` to `Z`, `0` "
        "to `9`, `F1` to `F24`, `Space`, `Tab`, `Enter`, `Escape`, `Backspace`, `Delete`, "
        "`Insert`, `Home`, `End`, `PageUp`, `PageDown`, `Up`, `Down`, `Left`, `Right`, "
        "`Plus`, `Minus`), joined by `-`, in any case and without blanks: `Ctrl+Z` and "
        "`Ctrl-` are not valid. Binding a combination again replaces its call.",
    ],
    "App.unsetHotkey": [
        "`App.unsetHotkey` returns `true`, also when nothing was bound to the combination; a "
        "combination that is not valid throws the text that `App.setHotkey` throws for it.",
    ],
}


def cell(text):
    return text.replace("|", "\\|").replace("\n", " ")


def main():
    manifest = json.load(sys.stdin)
    module = manifest["module"]
    out = []
    out.append("# Command reference")
    out.append("")
    out.append("Generated from the running module by `scripts/gen-command-docs.py` from the output")
    out.append("of `tavo-shell --manifest`; do not edit by hand. CI fails when it drifts.")
    out.append("")
    out.append(f"Module `{module['name']}`: {module['description']}. Script namespace "
               f"`{module['namespace']}`.")
    out.append("")
    out.append("## Commands")
    out.append("")
    for command in manifest["commands"]:
        args = ", ".join(a["name"] + ("" if a["required"] else "?")
                         for a in command["arguments"])
        out.append(f"### `{command['call']}({args})`")
        out.append("")
        out.append(cell(command["description"]))
        out.append("")
        out.append(f"Registered as `{command['registeredName']}`"
                   + (", with an options constructor." if command["hasOptionsConstructor"]
                      else "."))
        out.append("")
        if command["arguments"]:
            out.append("| Argument | Type | Required | Description |")
            out.append("|---|---|---|---|")
            for a in command["arguments"]:
                out.append(f"| `{a['name']}` | `{a['type']}` | "
                           f"{'yes' if a['required'] else 'no'} | {cell(a['description'])} |")
            out.append("")
        result = command["result"]
        if result:
            out.append(f"Returns `{result['type']}`: {cell(result['description'])}")
        else:
            out.append("Returns nothing.")
        out.append("")
        for note in NOTES.get(command["call"], []):
            out.append(note)
            out.append("")
    out.extend(SAFEGUARDS)
    out.append("")
    out.append("## Extensions registered by the start-up script")
    out.append("")
    if manifest["extensions"]:
        out.append("| Extension | Arguments | Description |")
        out.append("|---|---|---|")
        for e in manifest["extensions"]:
            arguments = "; ".join(f"`{cell(a)}`" for a in e["arguments"] if a) or "none"
            out.append(f"| `{e['name']}` | {arguments} | {cell(e['description'])} |")
        out.append("")
    out.append("## Functions of the shell")
    out.append("")
    if manifest["hostFunctions"]:
        out.append("| Function | Parameters | Returns | Description |")
        out.append("|---|---|---|---|")
        for f in manifest["hostFunctions"]:
            params = ", ".join(f"{p['name']}{'?' if p['optional'] else ''}: {p['type']}"
                               for p in f["parameters"])
            if f.get("value"):
                params = "(a value, not a function)"
            out.append(f"| `{f['name']}` | `{cell(params) or ' '}` | `{f['result']}` | "
                       f"{cell(f['description'])} |")
        out.append("")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
