#pragma once

#include <map>
#include <string>
#include <vector>

namespace TavoHost {

// The script functions known to the shell: extensions that scripts register
// and the host's own script commands, in one set of dotted names (a name
// registered again replaces the earlier entry). Each entry's help text,
// its call form and then its description on the next line, is published
// to the process-wide help registry, and withdrawn when the registry ends.
class ExtensionRegistry {
  public:
    // An extension as a script registered it.
    struct Extension {
        std::vector<std::wstring> nameParts;
        std::vector<std::wstring> arguments;
        std::wstring description;
    };

    ExtensionRegistry() = default;
    ExtensionRegistry(const ExtensionRegistry&) = delete;
    ExtensionRegistry& operator=(const ExtensionRegistry&) = delete;
    ~ExtensionRegistry();

    // False, registering nothing, when the parts cannot name a function:
    // no part at all, an empty part, or a part holding a '.', a blank or a
    // control character.
    bool AddExtension(const std::vector<std::wstring>& nameParts,
                      const std::vector<std::wstring>& arguments, const std::wstring& description);
    void AddScriptCommand(const std::wstring& dottedName, const std::wstring& callForm,
                          const std::wstring& description);
    // Appends the dotted names that contain `keyword` (case-sensitive; an
    // empty keyword matches all), in ascending order of their UTF-16 code
    // units. True when it appended any.
    bool Find(const std::wstring& keyword, std::vector<std::wstring>& matches) const;

    // The registered extensions in the order of their first registration; a
    // name registered again keeps its place and takes the new record.
    const std::vector<Extension>& Extensions() const { return extensions_; }

    static std::wstring HelpText(const std::wstring& callForm, const std::wstring& description);

  private:
    void Put(const std::wstring& dottedName, const std::wstring& helpText);

    std::map<std::wstring, std::wstring> helpByName_;
    std::vector<Extension> extensions_;
    std::map<std::wstring, std::size_t> extensionIndex_;
};

}  // namespace TavoHost
