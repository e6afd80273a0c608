#!/usr/bin/env python3
"""Fails when the module library takes a symbol from the host libraries that
the checked list does not allow.

A symbol counts when the module leaves it undefined (`nm -D --undefined-only`)
and a host library defines it: that is what the module links against. The
list holds one symbol a line, mangled, then its demangled form for readers;
# lines are comments. It allows what the builds of every build type take, so
a symbol that one build type does not take is no fault (an unoptimised build
keeps inline constructors out of line, and so takes base-class vtables that
an optimised one does not).
"""

import argparse
import subprocess
import sys


def symbols(nm, library, which, demangle=False):
    """The names of the library's dynamic symbols, in the order of its table."""
    command = [nm, "-D", "-p", which] + (["-C"] if demangle else []) + [library]
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    names = []
    for line in output.splitlines():
        # "address type name" or, for an undefined one, "U name"; the name of a
        # demangled one may hold spaces.
        fields = line.split(None, 2 if line[:1] not in " U" else 1)
        names.append(fields[-1].split("@")[0] if not demangle else fields[-1])
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--nm", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--host", nargs="+", required=True)
    parser.add_argument("--expected", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--stamp", help="touched when the module takes only listed symbols")
    options = parser.parse_args()

    hosts = set()
    for library in options.host:
        hosts.update(symbols(options.nm, library, "--defined-only"))
    mangled = symbols(options.nm, options.module, "--undefined-only")
    readable = dict(zip(mangled, symbols(options.nm, options.module, "--undefined-only", True)))
    taken = sorted(name for name in set(mangled) if name in hosts)

    with open(options.expected, encoding="utf-8") as checked:
        allowed = {line.split()[0] for line in checked if line.strip() and line[0] != "#"}
    with open(options.output, "w", encoding="utf-8") as written:
        written.writelines("%s  %s\n" % (name, readable[name]) for name in taken)
    unlisted = [name for name in taken if name not in allowed]
    if unlisted:
        sys.exit("%s takes host symbols that %s does not allow:\n  %s\n"
                 "What it takes is listed in %s." % (
                     options.module, options.expected,
                     "\n  ".join("%s  %s" % (readable[name], name) for name in unlisted),
                     options.output))
    if options.stamp:
        open(options.stamp, "w").close()


if __name__ == "__main__":
    main()
