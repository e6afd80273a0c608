#!/usr/bin/env python3
"""Writes the command reference (Markdown) from the manifest that
`tavo-shell --manifest` prints, read from standard input."""
import json
import sys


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
