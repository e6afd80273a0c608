#!/usr/bin/env python3
"""Lists what C++ files declare, with types, and compares the listing with a
checked one.

  --headers FOLDER...  every header under the folders, in one translation
                       unit: all they declare, in every namespace, with a
                       digest of each declaration's tokens (so bodies,
                       initialisers, default arguments and attributes count)
                       and of each header's (so what the preprocessor skips
                       counts too)
  --sources FILE...    each source a translation unit of its own: what the
                       files under --own (but not under --not-own) declare
                       into --namespaces, names and types, and the macros
                       they define

One line a declaration, in declaration order, grouped by file: kind,
qualified name, access, the place of a virtual function or a field among its
class's own, the type. Fails, printing the lines that differ, when the
listing is other than --expected (its leading # comment block aside). The
listing, with that comment block, is written to --output either way.
"""

import argparse
import concurrent.futures
import difflib
import functools
import hashlib
import os
import sys

import clang.cindex as ci

K = ci.CursorKind

KIND_NAMES = {
    K.NAMESPACE: "namespace", K.CLASS_DECL: "class", K.STRUCT_DECL: "struct",
    K.UNION_DECL: "union", K.CLASS_TEMPLATE: "class-template",
    K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION: "partial-specialization", K.ENUM_DECL: "enum",
    K.ENUM_CONSTANT_DECL: "enumerator", K.FIELD_DECL: "field", K.VAR_DECL: "variable",
    K.FUNCTION_DECL: "function", K.CXX_METHOD: "method", K.CONSTRUCTOR: "constructor",
    K.DESTRUCTOR: "destructor", K.CONVERSION_FUNCTION: "conversion",
    K.FUNCTION_TEMPLATE: "function-template", K.TYPEDEF_DECL: "typedef",
    K.TYPE_ALIAS_DECL: "alias", K.TYPE_ALIAS_TEMPLATE_DECL: "alias-template",
    K.FRIEND_DECL: "friend", K.MACRO_DEFINITION: "macro", K.INCLUSION_DIRECTIVE: "include",
    K.USING_DIRECTIVE: "using-namespace", K.USING_DECLARATION: "using",
    K.NAMESPACE_ALIAS: "namespace-alias", K.STATIC_ASSERT: "static-assert",
    K.UNEXPOSED_DECL: "declaration",
}
CLASSES = {K.CLASS_DECL, K.STRUCT_DECL, K.UNION_DECL, K.CLASS_TEMPLATE,
           K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION, K.ENUM_DECL}
FUNCTIONS = {K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR,
             K.CONVERSION_FUNCTION, K.FUNCTION_TEMPLATE}
TYPED = FUNCTIONS | {K.FIELD_DECL, K.VAR_DECL}
# Parts of a declaration that the declaration's own line covers.
PARTS = {K.CXX_ACCESS_SPEC_DECL, K.CXX_BASE_SPECIFIER, K.TEMPLATE_TYPE_PARAMETER,
         K.TEMPLATE_NON_TYPE_PARAMETER, K.TEMPLATE_TEMPLATE_PARAMETER, K.PARM_DECL,
         K.TYPE_REF, K.TEMPLATE_REF, K.NAMESPACE_REF, K.MACRO_INSTANTIATION}


def tokens(cursor):
    """The tokens of the declaration as written. The range comes from file
    positions: libclang finds no tokens in one that starts with a macro."""
    start, end = cursor.extent.start, cursor.extent.end
    if start.file is None or end.file is None:
        return []
    unit = cursor.translation_unit
    extent = ci.SourceRange.from_locations(
        unit.get_location(start.file.name, (start.line, start.column)),
        unit.get_location(end.file.name, (end.line, end.column)))
    return [token.spelling for token in unit.get_tokens(extent=extent)
            if token.kind != ci.TokenKind.COMMENT]


def file_tokens(unit, path):
    """Every token of a file, those of the parts that the preprocessor skips too."""
    with open(path, "rb") as file:
        size = len(file.read())
    extent = ci.SourceRange.from_locations(unit.get_location(path, 0),
                                           unit.get_location(path, size))
    return [token.spelling for token in unit.get_tokens(extent=extent)
            if token.kind != ci.TokenKind.COMMENT]


def is_linkage(cursor):
    """`extern "C" ...`, which libclang shows as an unexposed declaration."""
    if cursor.kind == K.LINKAGE_SPEC:
        return True
    return cursor.kind == K.UNEXPOSED_DECL and not cursor.spelling and \
        tokens(cursor)[:1] == ["extern"]


def is_scope(cursor):
    """A declaration whose members get lines of their own."""
    return cursor.kind == K.NAMESPACE or is_linkage(cursor) or \
        (cursor.kind in CLASSES and cursor.is_definition())


def qualified_name(cursor):
    parts = []
    while cursor is not None and cursor.kind != K.TRANSLATION_UNIT:
        if not is_linkage(cursor):
            name = cursor.displayname if cursor.kind in CLASSES else cursor.spelling
            parts.append(name or "(anonymous)")
        cursor = cursor.semantic_parent
    return "::".join(reversed(parts))


def digest(words):
    return "#" + hashlib.sha1(" ".join(words).encode()).hexdigest()[:10]


def describe(cursor, place, with_digests):
    """The line of one declaration."""
    kind = KIND_NAMES.get(cursor.kind, cursor.kind.name.lower())
    words = tokens(cursor)
    if cursor.kind == K.INCLUSION_DIRECTIVE:
        return "include " + "".join(words[2:])
    if cursor.kind == K.MACRO_DEFINITION:
        return "macro " + " ".join(words)
    if is_linkage(cursor):
        return "linkage " + " ".join(words[:2])
    if cursor.kind == K.FRIEND_DECL:
        line = ["friend of", qualified_name(cursor.semantic_parent)]
        for part in cursor.get_children():
            if part.kind == K.TYPE_REF:
                line.append(part.spelling)
            elif not part.kind.is_attribute():
                line += [KIND_NAMES.get(part.kind, part.kind.name.lower()), part.displayname]
    else:
        line = [kind, qualified_name(cursor)]
        if cursor.access_specifier not in (ci.AccessSpecifier.INVALID, ci.AccessSpecifier.NONE):
            line.append(cursor.access_specifier.name.lower())
        line += place
    if cursor.kind in TYPED:
        line.append(cursor.type.spelling)
    elif cursor.kind in (K.TYPEDEF_DECL, K.TYPE_ALIAS_DECL):
        line.append("= " + cursor.underlying_typedef_type.spelling)
    elif cursor.kind == K.ENUM_CONSTANT_DECL:
        line.append("= %d" % cursor.enum_value)
    if is_scope(cursor):
        # The head: template parameters, attributes, bases.
        head = words[:words.index("{")] if "{" in words else words
        if head != ["namespace", cursor.spelling]:
            line.append(": " + " ".join(head))
    elif with_digests:
        line.append(digest(words))
    return " ".join(line)


# What `pick` answers for a declaration that is not listed itself, but whose
# members may be.
SEARCH = []


def list_members(scope, pick, with_digests):
    """Adds the line of each declaration in `scope` to the list that `pick` answers
    for it: None for one not listed, SEARCH for a namespace to look into."""
    virtuals = 0
    fields = 0
    for cursor in scope.get_children():
        if cursor.kind in PARTS or cursor.kind.is_attribute():
            continue
        lines = pick(cursor)
        if lines is SEARCH:
            if cursor.kind == K.NAMESPACE or is_linkage(cursor):
                list_members(cursor, pick, with_digests)
            continue
        if lines is None:
            continue
        place = []
        if cursor.kind in FUNCTIONS and cursor.is_virtual_method():
            virtuals += 1
            place = ["virtual(%d)" % virtuals]
            if cursor.is_pure_virtual_method():
                place.append("pure")
        elif cursor.kind in FUNCTIONS and cursor.is_static_method():
            place = ["static"]
        elif cursor.kind == K.FIELD_DECL:
            fields += 1
            place = ["(%d)" % fields]
        lines.append(describe(cursor, place, with_digests))
        if is_scope(cursor):
            list_members(cursor, lambda _, lines=lines: lines, with_digests)


@functools.lru_cache(maxsize=None)
def real_path(name):
    return os.path.realpath(name)


def file_of(cursor):
    return real_path(cursor.location.file.name) if cursor.location.file else None


def parse(path, arguments, options, unsaved=None):
    unit = ci.Index.create().parse(path, args=arguments, unsaved_files=unsaved, options=options)
    errors = [str(d) for d in unit.diagnostics if d.severity >= ci.Diagnostic.Error]
    if errors:
        sys.exit("%s does not compile:\n  %s" % (path, "\n  ".join(errors)))
    return unit


def collect_headers(folders, arguments):
    """What every header under `folders` declares, by header."""
    headers = sorted(os.path.realpath(os.path.join(top, name))
                     for folder in folders for top, _, names in os.walk(folder)
                     for name in names if name.endswith(".h"))
    probe = "contract-headers.cpp"
    text = "".join('#include "%s"\n' % header for header in headers)
    unit = parse(probe, arguments, ci.TranslationUnit.PARSE_DETAILED_PROCESSING_RECORD,
                 [(probe, text)])
    by_file = {header: [] for header in headers}
    list_members(unit.cursor, lambda cursor: by_file.get(file_of(cursor)), with_digests=True)
    # The whole file's digest besides: a declaration in a part that the
    # preprocessor skips here is one that a module could switch on.
    return {header: (digest(file_tokens(unit, header)), lines)
            for header, lines in by_file.items()}


def collect_sources(sources, own, not_own, namespaces, arguments):
    """What the sources, and the files under `own` that they include, declare into
    `namespaces`, by file."""
    own = [os.path.realpath(folder) + os.sep for folder in own]
    not_own = [os.path.realpath(folder) + os.sep for folder in not_own]
    sources = [os.path.realpath(source) for source in sources]
    by_file = {}
    jobs = [(source, own, not_own, namespaces, arguments) for source in sources]
    with concurrent.futures.ProcessPoolExecutor(min(len(jobs), os.cpu_count())) as pool:
        for found in pool.map(list_source, jobs):
            for path, lines in found.items():
                by_file.setdefault(path, lines)
    return by_file


def list_source(job):
    """What one source and the own files it includes declare into the namespaces."""
    source, own, not_own, namespaces, arguments = job
    unit = parse(source, arguments, ci.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES |
                 ci.TranslationUnit.PARSE_DETAILED_PROCESSING_RECORD)
    by_file = {}

    def pick(cursor):
        path = file_of(cursor)
        if path is None or not any(path.startswith(folder) for folder in own) or \
                any(path.startswith(folder) for folder in not_own):
            return None
        # A macro counts in any namespace: `#define private public` before a
        # contract header is included opens the host's private state.
        if cursor.kind != K.MACRO_DEFINITION and \
                qualified_name(cursor).split("::")[0] not in namespaces:
            return SEARCH
        return by_file.setdefault(path, [])

    list_members(unit.cursor, pick, with_digests=False)
    return {path: ("", lines) for path, lines in by_file.items()}


def changes(expected, listing):
    """The lines that differ, each after the name of its file."""
    def file_at(lines, at):
        heading = next((line for line in reversed(lines[:at + 1]) if line.startswith("== ")),
                       "== ?")
        return heading.split()[1]

    shown = []
    last = None
    matcher = difflib.SequenceMatcher(None, expected, listing, autojunk=False)
    for tag, old_start, old_end, new_start, new_end in matcher.get_opcodes():
        if tag == "equal":
            continue
        for sign, lines, start, end in (("-", expected, old_start, old_end),
                                        ("+", listing, new_start, new_end)):
            for at in range(start, end):
                if file_at(lines, at) != last and not lines[at].startswith("== "):
                    shown.append("in %s:" % file_at(lines, at))
                last = file_at(lines, at)
                shown.append(sign + lines[at])
    return shown


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--headers", nargs="+", default=[])
    parser.add_argument("--sources", nargs="+", default=[])
    parser.add_argument("--own", nargs="+", default=[])
    parser.add_argument("--not-own", nargs="+", default=[])
    parser.add_argument("--namespaces", nargs="+", default=[])
    parser.add_argument("--include", nargs="+", default=[])
    parser.add_argument("--root", required=True, help="file names are shown relative to it")
    parser.add_argument("--expected", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--stamp", help="touched when the listings agree")
    options = parser.parse_args()
    arguments = ["-x", "c++", "-std=c++17"] + \
        ["-I" + os.path.realpath(folder) for folder in options.include]

    if options.headers:
        by_file = collect_headers(options.headers, arguments)
    else:
        by_file = collect_sources(options.sources, options.own, options.not_own,
                                  set(options.namespaces), arguments)
    listing = []
    for path in sorted(by_file):
        file_digest, lines = by_file[path]
        listing.append(" ".join(filter(None, [
            "==", os.path.relpath(path, os.path.realpath(options.root)), file_digest])))
        listing += lines

    with open(options.expected, encoding="utf-8") as checked:
        expected = checked.read().splitlines()
    comment = []
    while len(comment) < len(expected) and expected[len(comment)].startswith("#"):
        comment.append(expected[len(comment)])
    expected = expected[len(comment):]
    os.makedirs(os.path.dirname(os.path.abspath(options.output)), exist_ok=True)
    with open(options.output, "w", encoding="utf-8") as written:
        written.write("\n".join(comment + listing) + "\n")
    if listing != expected:
        sys.exit("The declarations differ from %s (- checked, + now):\n%s\n"
                 "The whole listing is %s: if the change is meant, copy it over the "
                 "checked one." % (options.expected, "\n".join(changes(expected, listing)),
                                   options.output))
    if options.stamp:
        open(options.stamp, "w").close()


if __name__ == "__main__":
    main()
