#include "Manifest.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "TextEncoding.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/StrongTypeName.h"

namespace TavoHost {
namespace {

using ZELCommandsNamespace::CommandBase;
using ZELCommandsNamespace::PropertyInfo;
using ZELCommandsNamespace::RegisteredCommand;

std::string Utf8(const std::wstring& text) {
    return TavoCore::Utf16ToUtf8(text);
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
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
    return Quoted(Utf8(text));
}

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

bool HasOptionsConstructor(const ZELCommandsNamespace::ZELStrongModule& module,
                           const RegisteredCommand& command) {
    for (const RegisteredCommand& entry : GetCommands(module)) {
        if (entry.isConstructor && entry.name == command.name) {
            return true;
        }
    }
    return false;
}

std::string Joined(const std::vector<std::wstring>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i ? separator : "") + Utf8(parts[i]);
    }
    return out;
}

std::string CommandJson(const ZELCommandsNamespace::ZELStrongModule& module,
                        const RegisteredCommand& command) {
    const std::string indent = "    ";
    std::string out = "{\n";
    out += indent + "  \"call\": " + Quoted(ScriptCallName(GetNamespace(module), command.name)) +
           ",\n";
    out += indent + "  \"registeredName\": " + Quoted(command.name) + ",\n";
    out += indent + "  \"description\": " + Quoted(command.description) + ",\n";
    out +=
        indent + "  \"arguments\": " +
        JsonArray(command.arguments, indent + "  ",
                  [&](const std::string& name) {
                      const PropertyInfo* property = ArgumentProperty(command, name);
                      return "{\"name\": " + Quoted(name) + ", \"type\": " +
                             Quoted(property ? GetTypeName(*property->type) : "unknown") +
                             ", \"required\": " +
                             (property && property->requirement == CommandBase::Optional ? "false"
                                                                                         : "true") +
                             ", \"description\": " +
                             (property ? Quoted(property->description) : "\"\"") + "}";
                  }) +
        ",\n";
    out += indent + "  \"result\": " +
           (command.returnValue
                ? "{\"type\": " + Quoted(GetTypeName(*command.returnValue->type)) +
                      ", \"description\": " + Quoted(command.returnValue->description) + "}"
                : std::string("null")) +
           ",\n";
    out += indent + "  \"hasOptionsConstructor\": " +
           (HasOptionsConstructor(module, command) ? "true" : "false") + "\n";
    return out + indent + "}";
}

std::string ExtensionJson(const ExtensionRecord& extension) {
    auto texts = [](const std::vector<std::wstring>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            out += (i ? ", " : "") + Quoted(items[i]);
        }
        return out + "]";
    };
    return "{\"name\": " + Quoted(Joined(extension.nameParts, ".")) +
           ", \"nameParts\": " + texts(extension.nameParts) +
           ", \"arguments\": " + texts(extension.arguments) +
           ", \"description\": " + Quoted(extension.description) + "}";
}

std::string HostFunctionJson(const HostFunction& function) {
    std::string parameters = "[";
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        const auto& p = function.parameters[i];
        parameters += std::string(i ? ", " : "") + "{\"name\": " + Quoted(p.name) +
                      ", \"type\": " + Quoted(p.type) +
                      ", \"optional\": " + (p.optional ? "true" : "false") + "}";
    }
    parameters += "]";
    return "{\"name\": " + Quoted(function.dottedName) + ", \"parameters\": " + parameters +
           ", \"result\": " + Quoted(function.resultType) +
           ", \"description\": " + Quoted(function.description) +
           ", \"value\": " + (function.isValue ? "true" : "false") + "}";
}

// TypeScript output: a tree of namespaces holding function declarations.
struct Declaration {
    std::string name;
    std::vector<std::string> docLines;
    std::string signature;  // "(a: string): void"
};

struct Namespace {
    std::vector<Declaration> functions;
    std::map<std::string, std::unique_ptr<Namespace>> children;
    std::set<std::string> names;
};

const std::set<std::string>& ReservedWords() {
    static const std::set<std::string> words = {
        "break",  "case",     "catch",  "class",  "const",     "continue",   "debugger", "default",
        "delete", "do",       "else",   "enum",   "export",    "extends",    "false",    "finally",
        "for",    "function", "if",     "import", "in",        "instanceof", "new",      "null",
        "return", "super",    "switch", "this",   "throw",     "true",       "try",      "typeof",
        "var",    "void",     "while",  "with",   "arguments", "eval"};
    return words;
}

std::string ParameterName(const std::string& name) {
    return ReservedWords().count(name) ? name + "_" : name;
}

std::string DocText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') {
            out += "*\\/";
            ++i;
        } else if (text[i] == '\n' || text[i] == '\r') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Adds `declaration` under the dotted path; the first declaration of a name wins.
void Add(Namespace& root, const std::vector<std::string>& path, Declaration declaration) {
    Namespace* node = &root;
    for (const std::string& part : path) {
        auto& child = node->children[part];
        if (!child) {
            child = std::make_unique<Namespace>();
        }
        node = child.get();
    }
    if (node->names.insert(declaration.name).second) {
        node->functions.push_back(std::move(declaration));
    }
}

std::vector<std::string> Split(const std::string& dotted) {
    std::vector<std::string> parts(1);
    for (char c : dotted) {
        if (c == '.') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

void AddDotted(Namespace& root, const std::string& dotted, Declaration declaration) {
    std::vector<std::string> path = Split(dotted);
    declaration.name = path.back();
    path.pop_back();
    Add(root, path, std::move(declaration));
}

Declaration CommandDeclaration(const RegisteredCommand& command) {
    Declaration declaration;
    declaration.docLines.push_back(DocText(Utf8(command.description)));
    std::string parameters;
    // Only a trailing run of optional arguments may be marked with '?'.
    std::size_t firstTrailingOptional = command.arguments.size();
    while (firstTrailingOptional > 0) {
        const PropertyInfo* p =
            ArgumentProperty(command, command.arguments[firstTrailingOptional - 1]);
        if (!p || p->requirement != CommandBase::Optional) {
            break;
        }
        --firstTrailingOptional;
    }
    for (std::size_t i = 0; i < command.arguments.size(); ++i) {
        const std::string& name = command.arguments[i];
        const PropertyInfo* property = ArgumentProperty(command, name);
        const std::string type = property ? GetTypeName(*property->type) : "unknown";
        const bool optional = property && property->requirement == CommandBase::Optional;
        parameters += (i ? ", " : "") + ParameterName(name) +
                      (optional && i >= firstTrailingOptional ? "?: " : ": ") + type +
                      (optional && i < firstTrailingOptional ? " | undefined" : "");
        if (property) {
            declaration.docLines.push_back("@param " + ParameterName(name) + " " +
                                           DocText(Utf8(property->description)));
        }
    }
    std::string result = "void";
    if (command.returnValue) {
        result = GetTypeName(*command.returnValue->type);
        declaration.docLines.push_back("@returns " +
                                       DocText(Utf8(command.returnValue->description)));
    }
    declaration.signature = "(" + parameters + "): " + result;
    return declaration;
}

Declaration ExtensionDeclaration(const ExtensionRecord& extension) {
    Declaration declaration;
    declaration.docLines.push_back(DocText(Utf8(extension.description)));
    bool takesArguments = false;
    for (const std::wstring& argument : extension.arguments) {
        if (!argument.empty()) {
            takesArguments = true;
            declaration.docLines.push_back("Arguments: " + DocText(Utf8(argument)));
        }
    }
    declaration.signature = takesArguments ? "(...args: any[]): any" : "(): any";
    return declaration;
}

Declaration HostDeclaration(const HostFunction& function) {
    Declaration declaration;
    declaration.docLines.push_back(DocText(function.description));
    std::string parameters;
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        const auto& p = function.parameters[i];
        const bool rest = p.name.rfind("...", 0) == 0;
        parameters += (i ? ", " : "") + (rest ? p.name : ParameterName(p.name)) +
                      (p.optional ? "?: " : ": ") + p.type;
    }
    declaration.signature = function.isValue ? ": " + function.resultType
                                             : "(" + parameters + "): " + function.resultType;
    return declaration;
}

void WriteDoc(const Declaration& function, const std::string& indent, std::string& out) {
    out += indent + "/**\n";
    for (const std::string& line : function.docLines) {
        out += indent + " * " + line + "\n";
    }
    out += indent + " */\n";
}

// A namespace is declared as a constant of an object type, so that its members
// may bear names that are reserved words ("import").
void WriteMembers(const Namespace& node, const std::string& indent, std::string& out) {
    for (const Declaration& function : node.functions) {
        WriteDoc(function, indent, out);
        out += indent + function.name + function.signature + ";\n";
    }
    for (const auto& [name, child] : node.children) {
        out += indent + name + ": {\n";
        WriteMembers(*child, indent + "    ", out);
        out += indent + "};\n";
    }
}

void WriteTopLevel(const Namespace& root, std::string& out) {
    for (const Declaration& function : root.functions) {
        WriteDoc(function, "", out);
        out += "declare function " + function.name + function.signature + ";\n";
    }
    for (const auto& [name, child] : root.children) {
        // A global of the language's own libraries (console, performance) is
        // an interface there; declaring it the same way lets ours merge with
        // theirs when an editor loads both.
        if (std::islower(static_cast<unsigned char>(name[0]))) {
            const std::string type = static_cast<char>(std::toupper(name[0])) + name.substr(1);
            out += "interface " + type + " {\n";
            WriteMembers(*child, "    ", out);
            out += "}\ndeclare var " + name + ": " + type + ";\n";
            continue;
        }
        out += "declare const " + name + ": {\n";
        WriteMembers(*child, "    ", out);
        out += "};\n";
    }
}

bool IsValidName(const std::vector<std::wstring>& parts) {
    if (parts.empty()) {
        return false;
    }
    for (const std::wstring& part : parts) {
        if (part.empty()) {
            return false;
        }
        for (wchar_t c : part) {
            const bool letter =
                (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L'$';
            if (!letter && !(c >= L'0' && c <= L'9')) {
                return false;
            }
        }
        if (part[0] >= L'0' && part[0] <= L'9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ScriptCallName(const std::string& scriptNamespace, const std::string& registeredName) {
    std::string name = registeredName;
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z') {
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    }
    return scriptNamespace.empty() ? name : scriptNamespace + "." + name;
}

const PropertyInfo* ArgumentProperty(const RegisteredCommand& command,
                                     const std::string& argument) {
    for (const PropertyInfo& property : command.properties) {
        if (property.name == argument) {
            return &property;
        }
    }
    return nullptr;
}

std::string ManifestJson(const ScriptSurface& surface) {
    const auto& module = *surface.module;
    std::vector<const RegisteredCommand*> commands;
    for (const RegisteredCommand& command : GetCommands(module)) {
        if (!command.isConstructor) {
            commands.push_back(&command);
        }
    }
    std::string out = "{\n";
    out += "  \"manifestVersion\": 1,\n";
    out += "  \"module\": {\"name\": " + Quoted(GetName(module)) +
           ", \"description\": " + Quoted(GetDescription(module)) +
           ", \"namespace\": " + Quoted(GetNamespace(module)) + "},\n";
    out +=
        "  \"commands\": " +
        JsonArray(commands, "  ",
                  [&](const RegisteredCommand* command) { return CommandJson(module, *command); }) +
        ",\n";
    out += "  \"extensions\": " + JsonArray(surface.extensions, "  ", ExtensionJson) + ",\n";
    out +=
        "  \"hostFunctions\": " + JsonArray(surface.hostFunctions, "  ", HostFunctionJson) + "\n";
    return out + "}\n";
}

std::string TypeScriptDeclarations(const ScriptSurface& surface) {
    const auto& module = *surface.module;
    Namespace root;
    for (const RegisteredCommand& command : GetCommands(module)) {
        if (!command.isConstructor) {
            AddDotted(root, ScriptCallName(GetNamespace(module), command.name),
                      CommandDeclaration(command));
        }
    }
    for (const HostFunction& function : surface.hostFunctions) {
        AddDotted(root, function.dottedName, HostDeclaration(function));
    }
    for (const ExtensionRecord& extension : surface.extensions) {
        if (IsValidName(extension.nameParts)) {
            AddDotted(root, Joined(extension.nameParts, "."), ExtensionDeclaration(extension));
        }
    }
    std::string out =
        "// Declarations of everything a script can call, generated from the running module\n"
        "// by `tavo-shell --typescript`. Do not edit.\n\n";
    WriteTopLevel(root, out);
    return out;
}

}  // namespace TavoHost
