#!/usr/bin/env python3
"""The contract check, shown failing: each row plants a change on a copy of
the project and builds one step of the check there, which must fail with a
message naming what differs; the unmodified copy passes.

  ContractTable.py setup --source SRC --binary BUILD --copy DIR --cxx CXX --cc CC --python PY
      copies SRC (less BUILD) to DIR/source and builds the module there (DIR/build)
  ContractTable.py ROW --copy DIR
      plants the row's change, builds its step, puts the files back

The rows share the one built copy, so they run one at a time.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from collections import namedtuple

# A change: `text` replaces `old` in `path`; with `old` None, `text` is
# appended (the file is made when missing); `copy_of` copies another file.
Plant = namedtuple("Plant", "path old text copy_of", defaults=(None, None, None))
Row = namedtuple("Row", "plants step expected compiles", defaults=(False,))

HEADERS = "contract-check/ContractDeclarations.ok"
MODULE = "contract-check/ContractModuleDeclarations.ok"
SYMBOLS = "contract-check/ContractSymbols.ok"
INFRA = "framework/infra/ZELCommands/"
CORE = "framework/core/"
SOURCE = "commands/Exit.cpp"
INSTALL = "namespace TavoCore { class SessionMgr; SessionMgr* InstallSessionMgr(SessionMgr*); }"
NOT_ALLOWED = r"takes host symbols that \S+ does not allow:\n  "

ROWS = {
    "extra_overload": Row(
        [Plant(INFRA + "CommandBase.h", "    void PrintMessage(const std::wstring& text) const;\n",
               "    void PrintMessage(const std::wstring& text) const;\n"
               "    void PrintMessage(const std::string& text) const;\n")],
        HEADERS, r"\+method ZELCommandsNamespace::CommandBase::PrintMessage public "
                 r"void \(const std::string &\) const"),
    "extra_private_member": Row(
        [Plant(INFRA + "CommandBase.h", "    ReflectionInfo reflection_;\n",
               "    ReflectionInfo reflection_;\n    int extra_ = 0;\n")],
        HEADERS, r"\+field ZELCommandsNamespace::CommandBase::extra_ private \(2\) int"),
    "global_declaration": Row(
        [Plant(CORE + "TavoCore/Session.h", text="void GlobalExtra();\n")],
        HEADERS, r"\+== framework/core/TavoCore/Session.h #\w+\n\+function GlobalExtra void \(\)"),
    "other_namespace": Row(
        [Plant(CORE + "ZELVizCore/Ray.h", text="namespace Other { void Extra(); }\n")],
        HEADERS, r"\+namespace Other\n\+function Other::Extra void \(\)"),
    "reordered_virtuals": Row(
        [Plant(CORE + "TavoCore/Session.h",
               "    virtual void Undo() = 0;\n    virtual void Redo() = 0;\n",
               "    virtual void Redo() = 0;\n    virtual void Undo() = 0;\n")],
        HEADERS, r"\+method TavoCore::Document::Redo public virtual\(5\) pure"),
    "parameter_type": Row(
        [Plant(CORE + "TavoCore/Session.h", "bool& open", "bool open")],
        HEADERS, r"\+method TavoCore::ASession::LoadFile public virtual\(\d+\) pure "
                 r"bool \(const std::wstring &, std::wstring &, bool, "),
    "inline_body": Row(
        [Plant(INFRA + "CommandBase.h", "bool IsAConstructor() const override { return true; }",
               "bool IsAConstructor() const override { return false; }")],
        HEADERS, r"-(method ZELCommandsNamespace::CommandOptionsConstructor::IsAConstructor "
                 r"[^#\n]*)#\w+\n\+\1#\w+\n"),
    "host_header": Row(
        [Plant(INFRA + "MessageSink.h",
               copy_of="host/infra/include/ZELCommandsHost/MessageSink.h")],
        HEADERS, r"\+== framework/infra/ZELCommands/MessageSink.h #\w+\n(\+.*\n)*"
                 r"\+class ZELCommandsNamespace::IMessageSink"),
    # Only the header's own digest shows it.
    "conditional_declaration": Row(
        [Plant(CORE + "TavoCore/Session.h", text="#ifdef TAVO_HOST\nvoid HostOnly();\n#endif\n")],
        HEADERS, r"-== (framework/core/TavoCore/Session.h) #\w+\n\+== \1 #\w+\nThe whole"),
    "inline_friend": Row(
        [Plant(CORE + "ZELVizCore/Ray.h", "    double parameter = 0.0;\n",
               "    double parameter = 0.0;\n"
               "    friend bool operator==(const Ray&, const Ray&) { return true; }\n")],
        HEADERS, r"\+friend of ZELVizCore::Ray function "
                 r"operator==\(const ZELVizCore::Ray &, const ZELVizCore::Ray &\)"),
    "enumerator": Row(
        [Plant(INFRA + "PropertyBase.h", "OutputProperty }", "OutputProperty, InOutProperty }")],
        HEADERS, r"\+enumerator ZELCommandsNamespace::PropertyImplBase::InOutType::"
                 r"InOutProperty public = 2"),
    "macro": Row(
        [Plant(INFRA + "Export.h", text="#define ZEL_EXTRA 1\n")],
        HEADERS, r"\+== framework/infra/ZELCommands/Export.h #\w+\n\+macro ZEL_EXTRA 1"),
    "module_defines_access_class": Row(
        [Plant(SOURCE, text="namespace ZELCommandsNamespace { class CommandAccess { public: "
               "static ReflectionInfo& Of(CommandBase& c) { return c.reflection_; } }; }\n")],
        MODULE, r"\+== commands/Exit.cpp\n\+namespace ZELCommandsNamespace\n"
                r"\+class ZELCommandsNamespace::CommandAccess"),
    "module_opens_private_state": Row(
        [Plant(SOURCE, "#include \"Exit.h\"\n", "#define private public\n#include \"Exit.h\"\n")],
        MODULE, r"\+== commands/Exit.cpp\n\+macro private public\n"),
    "module_declares_host_function": Row(
        [Plant(SOURCE, text=INSTALL + "\n")],
        MODULE, r"\+== commands/Exit.cpp\n\+namespace TavoCore\n(\+.*\n)*"
                r"\+function TavoCore::InstallSessionMgr TavoCore::SessionMgr \*\(TavoCore::"),
    "module_calls_host_only_function": Row(
        [Plant(SOURCE,
               text=INSTALL + " void Planted() { TavoCore::InstallSessionMgr(nullptr); }\n")],
        SYMBOLS, NOT_ALLOWED + r"TavoCore::InstallSessionMgr\(TavoCore::SessionMgr\*\)", True),
    # Declared in the global namespace under the host function's symbol: only
    # the symbols show it.
    "module_calls_host_symbol_by_its_name": Row(
        [Plant(SOURCE, text='void* Install(void*) __asm__('
               '"_ZN8TavoCore17InstallSessionMgrEPNS_10SessionMgrE"); '
               'void Planted() { Install(nullptr); }\n')],
        SYMBOLS, NOT_ALLOWED + r"TavoCore::InstallSessionMgr\(TavoCore::SessionMgr\*\)", True),
    "module_includes_host_header": Row(
        [Plant(SOURCE, "#include \"Exit.h\"\n",
               "#include \"Exit.h\"\n#include \"TavoCoreHost/Singletons.h\"\n")],
        "contract-check/commands_Exit.cpp.ok",
        r"Exit\.cpp\s+does\s+not\s+compile\s+against\s+the\s+contract\s+headers\s+alone:\s+"
        r"\S*Exit\.cpp:\d+:\d+:\s+fatal\s+error:\s+TavoCoreHost/Singletons\.h"),
}


def run(command, **options):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          **options)


def build(copy, *targets):
    return run(["cmake", "--build", os.path.join(copy, "build"), "--target", *targets])


def setup(options):
    shutil.rmtree(options.copy, ignore_errors=True)
    source = os.path.join(options.copy, "source")
    binary = os.path.realpath(options.binary)

    def builds_and_hidden(folder, names):
        """Build folders (the copy is in one) and what git and CI keep."""
        return [name for name in names
                if os.path.realpath(os.path.join(folder, name)) == binary or
                folder == options.source and (name.startswith("build") or name[0] == ".")]

    shutil.copytree(options.source, source, ignore=builds_and_hidden)
    # Unoptimised, to build fast: the symbol list holds for every build type.
    configured = run(["cmake", "-S", source, "-B", os.path.join(options.copy, "build"), "-G",
                      "Ninja", "-DCMAKE_BUILD_TYPE=Debug", "-DTAVO_BUILD_TESTS=OFF",
                      "-DCMAKE_CXX_COMPILER=" + options.cxx, "-DCMAKE_C_COMPILER=" + options.cc,
                      "-DTAVO_CONTRACT_PYTHON=" + options.python])
    built = configured.returncode == 0 and build(options.copy, "TavoAppScriptStrongCommands")
    if not built or built.returncode != 0:
        sys.exit(configured.stdout + (built.stdout if built else ""))


def unmodified(options):
    """Every step of the check, run anew on the copy as it was copied."""
    for step in (HEADERS, MODULE, SYMBOLS):
        path = os.path.join(options.copy, "build", step)
        if os.path.exists(path):
            os.remove(path)
    result = build(options.copy, "TavoModuleContractCheck", "TavoModuleSymbolCheck")
    print(result.stdout)
    if result.returncode != 0:
        sys.exit("The check fails on the unmodified copy.")


def without_bindings(options):
    """Configuring with a python3 that lacks libclang's bindings fails."""
    with tempfile.TemporaryDirectory() as folder:
        python = os.path.join(folder, "python3")
        with open(python, "w") as script:
            # Without the site folders, where the bindings are.
            script.write('#!/bin/sh\nexec %s -S "$@"\n' % options.python)
        os.chmod(python, 0o755)
        result = run(["cmake", "-S", options.source, "-B", os.path.join(folder, "build"), "-G",
                      "Ninja", "-DTAVO_BUILD_TESTS=OFF", "-DTAVO_CONTRACT_PYTHON=" + python])
    print(result.stdout)
    if result.returncode == 0 or "needs libclang's Python bindings" not in result.stdout:
        sys.exit("Configuring without the bindings did not fail as it should.")


def plant_row(options, row):
    source = os.path.join(options.copy, "source")
    saved = []
    try:
        for plant in row.plants:
            path = os.path.join(source, plant.path)
            before = None
            if os.path.exists(path):
                with open(path, encoding="utf-8") as file:
                    before = (file.read(), os.stat(path))
            saved.append((path, before))
            if plant.copy_of:
                shutil.copyfile(os.path.join(source, plant.copy_of), path)
                continue
            text = before[0] if before else ""
            if plant.old is None:
                text += plant.text
            elif plant.old in text:
                text = text.replace(plant.old, plant.text, 1)
            else:
                sys.exit("%s no longer holds %r: the row needs a new anchor" % (plant.path,
                                                                               plant.old))
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
        result = build(options.copy, row.step)
    finally:
        for path, before in reversed(saved):
            if before is None:
                os.remove(path)
                continue
            with open(path, "w", encoding="utf-8") as file:
                file.write(before[0])
            # What was not compiled keeps its time, so that nothing compiles
            # anew; what was gets a new one, so that it does.
            if not row.compiles:
                os.utime(path, ns=(before[1].st_atime_ns, before[1].st_mtime_ns))
    print(result.stdout)
    if result.returncode == 0:
        sys.exit("The check passed with the change planted.")
    if not re.search(row.expected, result.stdout):
        sys.exit("The check failed, but without a message matching %r." % row.expected)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("row", choices=["setup", "unmodified", "without_bindings"] + list(ROWS))
    parser.add_argument("--copy", required=True)
    parser.add_argument("--source")
    parser.add_argument("--binary", help="the build folder, which the copy leaves out")
    parser.add_argument("--cxx")
    parser.add_argument("--cc")
    parser.add_argument("--python")
    options = parser.parse_args()
    if options.row == "setup":
        setup(options)
    elif options.row == "unmodified":
        unmodified(options)
    elif options.row == "without_bindings":
        without_bindings(options)
    else:
        plant_row(options, ROWS[options.row])


if __name__ == "__main__":
    main()
