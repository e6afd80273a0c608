#include "TypeScriptDeclarations.h"

#include <cctype>
#include <map>
#include <memory>
#include <set>

#include "TextEncoding.h"

namespace TavoHost {
namespace {

std::string Utf8(const std::wstring& text) {
    return TavoCore::Utf16ToUtf8(text);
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

Declaration CallableDeclaration(const CallableDescription& callable) {
    Declaration declaration;
    declaration.docLines.push_back(DocText(Utf8(callable.description)));
    const std::vector<ParameterDescription>& parameters = callable.parameters;
    // Only a trailing run of optional parameters may be marked with '?'; an
    // optional one before a required one may be undefined.
    std::size_t firstTrailingOptional = parameters.size();
    while (firstTrailingOptional > 0 && parameters[firstTrailingOptional - 1].optional) {
        --firstTrailingOptional;
    }
    std::string list;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const ParameterDescription& parameter = parameters[i];
        const std::string name = ParameterName(parameter.name);
        const bool marked = parameter.optional && i >= firstTrailingOptional;
        list += (i ? ", " : "") + name + (marked ? "?: " : ": ") +
                (parameter.type.empty() ? "unknown" : parameter.type) +
                (parameter.optional && !marked ? " | undefined" : "");
        if (parameter.description) {
            declaration.docLines.push_back("@param " + name + " " +
                                           DocText(Utf8(*parameter.description)));
        }
    }
    if (callable.resultDescription) {
        declaration.docLines.push_back("@returns " + DocText(Utf8(*callable.resultDescription)));
    }
    declaration.signature =
        callable.isValue ? ": " + callable.resultType : "(" + list + "): " + callable.resultType;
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

std::string Joined(const std::vector<std::wstring>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i ? "." : "") + Utf8(parts[i]);
    }
    return out;
}

}  // namespace

std::string TypeScriptDeclarations(const ScriptSurface& surface) {
    Namespace root;
    for (const CallableDescription& command : surface.commands) {
        AddDotted(root, command.callName, CallableDeclaration(command));
    }
    for (const CallableDescription& function : surface.hostFunctions) {
        AddDotted(root, function.callName, CallableDeclaration(function));
    }
    for (const ExtensionRecord& extension : surface.extensions) {
        if (IsValidName(extension.nameParts)) {
            AddDotted(root, Joined(extension.nameParts), ExtensionDeclaration(extension));
        }
    }
    std::string out =
        "// Declarations of everything a script can call, generated from the running module\n"
        "// by `tavo-shell --typescript`. Do not edit.\n\n";
    WriteTopLevel(root, out);
    return out;
}

}  // namespace TavoHost
