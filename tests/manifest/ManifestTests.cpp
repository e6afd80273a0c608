/*
 * Turns descriptions of script calls into a JSON manifest, TypeScript declarations and short call
 * forms, and checks what comes out. Two tests start from the real command module and pass it
 * through SurfaceOf, which adds fixed extensions and a host function; the manifest is then
 * compared with the module's own registrations. The last test builds its surface by hand, to cover
 * unusual parameters and results and to show that the three outputs agree on one description.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CallForm.h"
#include "ManifestJson.h"
#include "ModuleExports.h"
#include "ScriptCallName.h"
#include "TextEncoding.h"
#include "TypeScriptDeclarations.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/StrongTypeName.h"

namespace {

using nlohmann::json;
using TavoCore::Utf16ToUtf8;
using ZELCommandsNamespace::CommandBase;

// The commands come from the module, while the extensions and host functions are set to fixed
// entries, so the tests can expect exact text for them. The second extension has quotes and a line
// break in its description to put the escaping to the test.
TavoHost::ScriptSurface SurfaceOf(const ZELCommandsNamespace::ZELStrongModule& module) {
    TavoHost::ScriptSurface surface = TavoHost::ModuleSurface(module);
    surface.extensions = {
        {{L"Docs", L"getGreenColor"}, {L""}, L"returns green color"},
        {{L"Docs", L"setColorScheme"}, {L"string iStyle = \"gold\""}, L"sets \"colors\"\n"}};
    TavoHost::CallableDescription pressKey;
    pressKey.callName = "Host.pressKey";
    // The third field marks the parameter as optional; the fourth is its description, if it has
    // one.
    pressKey.parameters = {{"combination", "string", false, std::nullopt}};
    pressKey.resultType = "boolean";
    pressKey.description = L"Presses a key.";
    surface.hostFunctions = {pressKey};
    return surface;
}

TEST(ManifestTest, ListsEveryRegistrationAsScriptsCallIt) {
    const auto module = CreateAndInitAppScriptStrongCommands();
    // Parsing throws on malformed JSON, so this also proves that the descriptions were escaped.
    const json manifest = json::parse(TavoHost::ManifestJson(SurfaceOf(*module)));

    EXPECT_EQ(manifest["module"]["namespace"], "App");
    // Constructors are left out of the manifest. The other commands must appear in the order of
    // registration, since the loop below pairs them by index.
    std::vector<const ZELCommandsNamespace::RegisteredCommand*> commands;
    for (const auto& command : GetCommands(*module)) {
        if (!command.isConstructor)
            commands.push_back(&command);
    }
    // An assertion, not an expectation: the loop indexes the manifest by the registered count and
    // must not run past its end.
    ASSERT_EQ(manifest["commands"].size(), commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto& registered = *commands[i];
        const json& entry = manifest["commands"][i];
        SCOPED_TRACE(registered.name);
        EXPECT_EQ(entry["registeredName"], registered.name);
        EXPECT_EQ(entry["call"], TavoHost::ScriptCallName("App", registered.name));
        EXPECT_EQ(entry["description"], Utf16ToUtf8(registered.description));
        ASSERT_EQ(entry["arguments"].size(), registered.arguments.size());
        for (std::size_t a = 0; a < registered.arguments.size(); ++a) {
            const json& argument = entry["arguments"][a];
            EXPECT_EQ(argument["name"], registered.arguments[a]);
            // A command keeps its argument names and their properties in separate lists, joined by
            // name. Without this flag an argument that has no property would pass with nothing
            // compared.
            bool matched = false;
            for (const auto& property : registered.properties) {
                if (property.name != registered.arguments[a])
                    continue;
                matched = true;
                EXPECT_EQ(argument["type"], GetTypeName(*property.type));
                EXPECT_EQ(argument["required"], property.requirement == CommandBase::Required);
                EXPECT_EQ(argument["description"], Utf16ToUtf8(property.description));
            }
            EXPECT_TRUE(matched) << "argument without property";
        }
        if (registered.returnValue) {
            EXPECT_EQ(entry["result"]["type"], GetTypeName(*registered.returnValue->type));
            EXPECT_EQ(entry["result"]["description"],
                      Utf16ToUtf8(registered.returnValue->description));
        } else {
            // A command without a return value still has the key, holding null.
            EXPECT_TRUE(entry["result"].is_null());
        }
    }
    ASSERT_EQ(manifest["extensions"].size(), 2u);
    EXPECT_EQ(manifest["extensions"][1]["name"], "Docs.setColorScheme");
    // The parsed text has its quotes and line break back, exactly as SurfaceOf set them.
    EXPECT_EQ(manifest["extensions"][1]["description"], "sets \"colors\"\n");
    EXPECT_EQ(manifest["hostFunctions"][0]["parameters"][0]["type"], "string");
}

// The namespace and the name are joined with a dot, and only the first letter of the name changes:
// GetPickRayEvent keeps its inner capitals, and engineVersion stays as it is.
TEST(ManifestTest, ScriptCallNamesLowerTheFirstLetterOnly) {
    EXPECT_EQ(TavoHost::ScriptCallName("App", "Open"), "App.open");
    EXPECT_EQ(TavoHost::ScriptCallName("App", "engineVersion"), "App.engineVersion");
    EXPECT_EQ(TavoHost::ScriptCallName("App", "GetPickRayEvent"), "App.getPickRayEvent");
}

TEST(TypeScriptTest, DeclaresNamespacesWithEscapedNames) {
    const auto module = CreateAndInitAppScriptStrongCommands();
    const std::string declarations = TavoHost::TypeScriptDeclarations(SurfaceOf(*module));
    // Looks for fragments instead of comparing the whole text, so other commands of the module do
    // not matter here.
    EXPECT_NE(declarations.find("declare const App: {"), std::string::npos);
    EXPECT_NE(declarations.find("    exit(): void;"), std::string::npos);
    // Reserved words may name members, never parameters.
    EXPECT_NE(declarations.find("    import(filename: string): void;"), std::string::npos);
    EXPECT_NE(declarations.find("setHotkey(hotkey: string, function_: string): boolean;"),
              std::string::npos);
    EXPECT_NE(declarations.find("enableUpdateOnContentModified(enable?: boolean): boolean;"),
              std::string::npos);
    EXPECT_NE(declarations.find("declare const Docs: {"), std::string::npos);
    // Extensions declare no result type, so theirs is `any`. An empty parameter text gives empty
    // parentheses, and the text of setColorScheme gives a rest parameter instead of being
    // translated.
    EXPECT_NE(declarations.find("    getGreenColor(): any;"), std::string::npos);
    EXPECT_NE(declarations.find("    setColorScheme(...args: any[]): any;"), std::string::npos);
    EXPECT_NE(declarations.find("    pressKey(combination: string): boolean;"), std::string::npos);
    // Descriptions never end a documentation comment early or break a line.
    EXPECT_EQ(declarations.find("colors\"\n"), std::string::npos);
}

// The shell's functions are described as the commands are, and every
// writer reads the same description: a rest parameter, an optional one, a
// value, an argument whose type is unknown.
TEST(CallableDescriptionTest, EveryWriterReadsTheOneDescription) {
    // A call name without a dot becomes a function of its own in the declarations, not a member of
    // a namespace object.
    TavoHost::CallableDescription print;
    print.callName = "print";
    print.parameters = {{"...values", "any[]", false, std::nullopt}};
    print.description = L"Writes.";
    TavoHost::CallableDescription args;
    args.callName = "Host.args";
    args.resultType = "string[]";
    args.description = L"The words.";
    // Makes this a property to read, declared as `args: string[]` without parentheses.
    args.isValue = true;
    TavoHost::CallableDescription list;
    list.callName = "Host.listFiles";
    list.parameters = {{"folder", "string", false, std::nullopt},
                       {"pattern", "string", true, std::nullopt}};
    list.resultType = "string[]";
    list.description = L"Lists.";
    TavoHost::CallableDescription command;
    command.callName = "App.odd";
    // `in` is a reserved word and comes before a required parameter; `what` has an empty type,
    // which stands for an unknown one.
    command.parameters = {{"in", "boolean", true, L"First."}, {"what", "", false, std::nullopt}};
    command.description = L"Odd.";
    // The registered name, which the manifest reports beside the call name App.odd.
    command.command = TavoHost::CommandOrigin{"Odd", false};

    EXPECT_EQ(TavoHost::CallForm(list), L"Host.listFiles(folder: string, pattern?: string)");
    // The call form keeps the name `in` and leaves an empty type out, where the declarations write
    // `in_` and `unknown`.
    EXPECT_EQ(TavoHost::CallForm(command), L"App.odd(in?: boolean, what)");
    EXPECT_EQ(TavoHost::CallForm(print), L"print(...values: any[])");

    TavoHost::ScriptSurface surface;
    surface.commands = {command};
    surface.hostFunctions = {print, args, list};
    const std::string declarations = TavoHost::TypeScriptDeclarations(surface);
    EXPECT_NE(declarations.find("declare function print(...values: any[]): void;"),
              std::string::npos);
    EXPECT_NE(declarations.find("    args: string[];"), std::string::npos);
    EXPECT_NE(declarations.find("    listFiles(folder: string, pattern?: string): string[];"),
              std::string::npos);
    // An optional parameter before a required one may be undefined, not left out.
    EXPECT_NE(declarations.find("    odd(in_: boolean | undefined, what: unknown): void;"),
              std::string::npos);
    // The documentation must use the renamed parameter, or it would not match the signature.
    EXPECT_NE(declarations.find("     * @param in_ First."), std::string::npos);

    const json manifest = json::parse(TavoHost::ManifestJson(surface));
    const json& odd = manifest["commands"][0];
    EXPECT_EQ(odd["registeredName"], "Odd");
    EXPECT_EQ(odd["arguments"][1]["type"], "unknown");
    // Commands state `required`, the opposite of the optional flag, while host functions state
    // `optional` itself.
    EXPECT_EQ(odd["arguments"][1]["required"], true);
    EXPECT_EQ(odd["arguments"][0]["required"], false);
    EXPECT_TRUE(odd["result"].is_null());
    ASSERT_EQ(manifest["hostFunctions"].size(), 3u);
    EXPECT_EQ(manifest["hostFunctions"][1]["value"], true);
    EXPECT_EQ(manifest["hostFunctions"][2]["parameters"][1]["optional"], true);
    EXPECT_EQ(manifest["hostFunctions"][2]["result"], "string[]");
}

}  // namespace
