/*
 * Checks a script file's name and presence, reads it and runs its text in the script engine. After
 * the first name test the steps share one flag and one message: a failure clears the flag, the
 * remaining steps are skipped, and a single throw at the end reports the message.
 */
#include "LoadScript.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <stdexcept>

#include "CommandDeclaration.h"
#include "CoreParts.h"
#include "ShownName.h"
#include "TextConversion.h"
#include "ZELVizCore/Utils.h"

namespace Tavo::AppScriptCommands {
namespace {

std::wstring UpperCased(std::wstring text) {
    for (wchar_t& unit : text) {
        unit = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(unit)));
    }
    return text;
}

// The narrow tolower is defined only for byte values; wider code units are
// left as they are, which cannot turn anything into "js".
std::wstring LowerCasedBytes(std::wstring text) {
    for (wchar_t& unit : text) {
        if (static_cast<std::uint32_t>(unit) <= UCHAR_MAX) {
            unit = static_cast<wchar_t>(std::tolower(static_cast<int>(unit)));
        }
    }
    return text;
}

}  // namespace

LoadScript::LoadScript() {
    RegisterCommandInfo("LoadScript", L"Loads the specified script file.");
    DeclareInputProperty<&LoadScript::fileName_>(this, "filename", L"The filename of the script.");
    DeclareReturnProperty<&LoadScript::returnValue_>(this, L"A success message.");
    DeclareArguments(this, {"filename"});
}

LoadScript::~LoadScript() = default;

void LoadScript::RunImpl() {
    // The cheap name test comes first so that a plainly wrong name never
    // reaches the file system.
    if (UpperCased(fileName_).find(L".JS") == std::wstring::npos) {
        // The test accepts ".js" anywhere in the name, so "a.js.txt" passes here and is left to
        // the extension check below.
        throw std::runtime_error("Error: \"App.loadScript\" needs .JS file to load");
    }

    bool loaded = true;
    std::wstring message;
    if (!ZELVizCore::Utils::FileExists(fileName_)) {
        message = L"Failed to load script, file :" + ShownName(fileName_) + L" does not exist";
        loaded = false;
    }
    // The extension is compared without its dot, and lower-casing lets "JS" and "Js" through as
    // well.
    if (loaded && LowerCasedBytes(ZELVizCore::Utils::GetFileExtension(fileName_)) != L"js") {
        message = L"Failed to load script, no .js extension";
        loaded = false;
    }
    std::wstring script;
    if (loaded) {
        script = ZELVizCore::Utils::GetFileContents(fileName_);
        // Empty text counts as a failed read, so an existing file of zero length is refused too.
        if (script.empty()) {
            message = L"Failed to read script file : " + ShownName(fileName_);
            loaded = false;
        }
    }
    if (loaded) {
        // The text is moved from here, so it must not be used after this call. A missing engine
        // throws from ScriptEngine itself and bypasses the shared throw below.
        loaded = ScriptEngine("App.loadScript").RunScript(std::move(script), fileName_);
        if (!loaded) {
            message = ScriptEngine("App.loadScript").GetLastErrorMessage();
        }
    }

    if (!loaded) {
        throw std::runtime_error(NarrowToLatin1(message));
    }
    // Reached only on success; a failed run leaves the earlier result in place.
    returnValue_ = L"Script loaded!";
}

}  // namespace Tavo::AppScriptCommands
