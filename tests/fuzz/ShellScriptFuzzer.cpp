// Short scripts that call the module's commands with arbitrary arguments, each
// in a fresh engine under a time limit. Whatever a script does, the run must
// end in the engine's hands: a result, or a script error with a text; never a
// crash, a leak or an exception that escapes the engine.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "ModuleExports.h"
#include "RecordingCore.h"
#include "ScriptSession.h"
#include "TextEncoding.h"

namespace {

using TavoFuzz::FuzzInput;

const char* const kNumbers[] = {
    "NaN",    "Infinity",   "-Infinity",        "-0",  "0", "1", "-1", "1e308",
    "5e-324", "4294967296", "9007199254740993", "0.1",
};

const char* const kHostileValues[] = {
    "({ toString: function () { throw new Error('toString refuses'); } })",
    "({ valueOf: function () { throw 'valueOf refuses'; } })",
    "({ get length() { throw new RangeError('length refuses'); } })",
    "(function () { var a = []; a.push(a); return a; })()",
    "(function () { var a = [1, 2, 3]; delete a[1]; return a; })()",
    "new Proxy([], { get: function () { throw 'trap'; } })",
    "function () { return 'f()'; }",
    "Symbol('s')",
    "new Array(100000)",
    "'x'.repeat(100000)",
    "Object.create(null)",
    "[['nested', ['deeper']]]",
    "new Date(NaN)",
    "/re(gex)/g",
};

std::string Hex(unsigned unit) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", unit & 0xFFFF);
    return text;
}

// A string literal of arbitrary UTF-16 units, escaped so that lone
// surrogates and NULs reach the engine as they are.
std::string StringLiteral(FuzzInput& input) {
    std::string literal = "'";
    for (wchar_t unit : input.Units(24)) {
        literal += Hex(static_cast<unsigned>(unit));
    }
    return literal + "'";
}

std::string NumberLiteral(double number) {
    if (std::isnan(number)) {
        return "NaN";
    }
    if (std::isinf(number)) {
        return number > 0 ? "Infinity" : "-Infinity";
    }
    char text[40];
    std::snprintf(text, sizeof text, "(%.17g)", number);
    return text;
}

std::string Expression(FuzzInput& input, int depth) {
    switch (input.Byte() % 9) {
        case 0:
            return "undefined";
        case 1:
            return "null";
        case 2:
            return (input.Byte() & 1) ? "true" : "false";
        case 3:
            return kNumbers[input.Byte() % std::size(kNumbers)];
        case 4:
            return NumberLiteral(input.Number());
        case 5:
        case 6:
            return StringLiteral(input);
        case 7: {
            // Arrays of anything, holes included.
            std::string array = "[";
            const int count = depth > 0 ? input.Byte() % 6 : 0;
            for (int i = 0; i < count; ++i) {
                array += (i > 0 ? "," : "") +
                         ((input.Byte() % 5 == 0) ? std::string() : Expression(input, depth - 1));
            }
            return array + "]";
        }
        default:
            return kHostileValues[input.Byte() % std::size(kHostileValues)];
    }
}

// Calls of the namespace's functions, chosen by index so that commands that
// are registered later are reached too.
std::string CallsScript(FuzzInput& input) {
    std::string script =
        "var names = Object.keys(App).filter(function (k) {\n"
        "  return typeof App[k] === 'function'; });\n";
    const int calls = 1 + input.Byte() % 6;
    for (int i = 0; i < calls && !input.AtEnd(); ++i) {
        std::string call = "App[names[" + std::to_string(input.Byte()) + " % names.length]](";
        const int arguments = input.Byte() % 4;
        for (int a = 0; a < arguments; ++a) {
            call += (a > 0 ? ", " : "") + Expression(input, 3);
        }
        call += ")";
        // Some calls are left unguarded, so that their errors end the script.
        script += (input.Byte() % 4 == 0) ? call + ";\n"
                                          : "try { " + call + "; } catch (e) { String(e); }\n";
    }
    return script;
}

void Require(bool condition, const char* what, const std::string& script) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\nscript:\n%s\n", what, script.c_str());
        std::abort();
    }
}

const ZELCommandsNamespace::ZELStrongModule& Module() {
    static const std::shared_ptr<ZELCommandsNamespace::ZELStrongModule> module =
        CreateAndInitAppScriptStrongCommands();
    return *module;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    FuzzInput input(data + 1, size - 1);
    // The first byte chooses: generated calls, or the input itself as script text.
    const std::string script = (data[0] & 1)
                                   ? CallsScript(input)
                                   : std::string(reinterpret_cast<const char*>(data + 1), size - 1);

    TavoTest::RecordingCore core;
    TavoReliability::ScriptSession session(Module());
    session.Engine().SetTimeLimit(std::chrono::milliseconds(500));
    const bool startupRan = session.RunStartupScript();
    Require(startupRan || !session.LastError().empty(), "a failed start-up has an error text",
            "<startup>");
    bool ran = false;
    try {
        ran = session.Run(TavoCore::Utf8ToUtf16(script));
    } catch (...) {
        Require(false, "an exception left the engine", script);
    }
    Require(ran || !session.LastError().empty(), "a failed script has an error text", script);
    return 0;
}
