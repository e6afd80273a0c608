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
