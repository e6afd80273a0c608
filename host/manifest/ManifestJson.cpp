/*
 * Turns a script surface into JSON text by joining strings, with no JSON library. ManifestJson
 * writes the outer object and passes its lists to JsonArray, which calls one writer per element
 * and places the commas between them. Each writer returns a whole object without a trailing comma
 * or newline. Surface text goes through Quoted, which adds both the quotes and the escapes, so
 * writers must not add quotes around it. No state is kept, and elements keep the order of the
 * surface's vectors.
 */
#include "ManifestJson.h"

#include <cstdio>

#include "TextEncoding.h"

namespace TavoHost {
namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // The bytes must be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative, pass the test for control characters and be escaped instead of copied.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string Quoted(const std::wstring& text) {
    return Quoted(TavoCore::Utf16ToUtf8(text));
}

const char* Boolean(bool value) {
    return value ? "true" : "false";
}

// `indent` is that of the line on which the array opens; elements go two spaces deeper. With "  "
// they start at four spaces, the indent that CommandJson assumes for its own closing brace.
template <class Items, class Write>
std::string JsonArray(const Items& items, const std::string& indent, Write write) {
    if (items.empty()) {
        return "[]";
    }
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += indent + "  " + write(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return out + indent + "]";
}

// An empty type becomes TypeScript's "unknown". Only parameters pass through here; result types
// are written as they stand.
std::string TypeOf(const ParameterDescription& parameter) {
    return parameter.type.empty() ? "unknown" : parameter.type;
}

// The manifest's "commands" hold registrations; a command describes its
// arguments and its result.
std::string CommandJson(const CallableDescription& command) {
    const std::string indent = "    ";
    // A description without an origin still gets both keys that depend on it, filled from a
    // default CommandOrigin.
    const CommandOrigin origin = command.command.value_or(CommandOrigin{});
    std::string out = "{\n";
    out += indent + "  \"call\": " + Quoted(command.callName) + ",\n";
    out += indent + "  \"registeredName\": " + Quoted(origin.registeredName) + ",\n";
    out += indent + "  \"description\": " + Quoted(command.description) + ",\n";
    out += indent + "  \"arguments\": " +
           JsonArray(
               command.parameters, indent + "  ",
               [](const ParameterDescription& parameter) {
                   return "{\"name\": " + Quoted(parameter.name) +
                          ", \"type\": " + Quoted(TypeOf(parameter)) +
                          ", \"required\": " + Boolean(!parameter.optional) +
                          ", \"description\": " + Quoted(parameter.description.value_or(L"")) + "}";
               }) +
           ",\n";
    // The presence of resultDescription decides, not resultType: without it the result is null
    // whatever the type says.
    out += indent + "  \"result\": " +
           (command.resultDescription
                ? "{\"type\": " + Quoted(command.resultType) +
                      ", \"description\": " + Quoted(*command.resultDescription) + "}"
                : std::string("null")) +
           ",\n";
    out += indent + "  \"hasOptionsConstructor\": " + Boolean(origin.hasOptionsConstructor) + "\n";
    return out + indent + "}";
}

// The manifest's "hostFunctions" are the shell's own, one line each.
std::string HostFunctionJson(const CallableDescription& function) {
    std::string parameters = "[";
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        const ParameterDescription& p = function.parameters[i];
        // The std::string is needed because two character pointers cannot be added with +.
        parameters += std::string(i ? ", " : "") + "{\"name\": " + Quoted(p.name) +
                      ", \"type\": " + Quoted(TypeOf(p)) +
                      ", \"optional\": " + Boolean(p.optional) + "}";
    }
    parameters += "]";
    return "{\"name\": " + Quoted(function.callName) + ", \"parameters\": " + parameters +
           ", \"result\": " + Quoted(function.resultType) +
           ", \"description\": " + Quoted(function.description) +
           ", \"value\": " + Boolean(function.isValue) + "}";
}

std::string Joined(const std::vector<std::wstring>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i ? "." : "") + TavoCore::Utf16ToUtf8(parts[i]);
    }
    return out;
}

// "name" alone can be ambiguous: the parts {"a.b", "c"} and {"a", "b.c"} both join to "a.b.c".
// "nameParts" keeps the boundaries.
std::string ExtensionJson(const ExtensionRecord& extension) {
    auto texts = [](const std::vector<std::wstring>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            out += (i ? ", " : "") + Quoted(items[i]);
        }
        return out + "]";
    };
    return "{\"name\": " + Quoted(Joined(extension.nameParts)) +
           ", \"nameParts\": " + texts(extension.nameParts) +
           ", \"arguments\": " + texts(extension.arguments) +
           ", \"description\": " + Quoted(extension.description) + "}";
}

}  // namespace

std::string ManifestJson(const ScriptSurface& surface) {
    std::string out = "{\n";
    out += "  \"manifestVersion\": 1,\n";
    out += "  \"module\": {\"name\": " + Quoted(surface.module.name) +
           ", \"description\": " + Quoted(surface.module.description) +
           ", \"namespace\": " + Quoted(surface.module.scriptNamespace) + "},\n";
    // The indent passed here is that of the keys, so each closing bracket lines up with its key.
    out += "  \"commands\": " + JsonArray(surface.commands, "  ", CommandJson) + ",\n";
    out += "  \"extensions\": " + JsonArray(surface.extensions, "  ", ExtensionJson) + ",\n";
    out +=
        "  \"hostFunctions\": " + JsonArray(surface.hostFunctions, "  ", HostFunctionJson) + "\n";
    return out + "}\n";
}

}  // namespace TavoHost
