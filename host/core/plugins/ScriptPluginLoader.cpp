#include "ScriptPluginLoader.h"

#include <dlfcn.h>

#include <exception>
#include <system_error>

#include "FilePath.h"
#include "PluginText.h"
#include "ScriptPlugin.h"
#include "SharedObjectCheck.h"
#include "TavoCoreHost/PluginInfoAccess.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace {

class ScriptModuleInfo : public TavoCore::AScriptModulePluginFactory {
  public:
    explicit ScriptModuleInfo(TavoCore::PluginInfo info) : info_(std::move(info)) {}
    TavoCore::PluginInfo GetInfo() const override { return info_; }

  private:
    TavoCore::PluginInfo info_;
};

// The texts enter the core escaped: listings show one plug-in per line
// whatever bytes its library gave.
TavoCore::PluginInfo CopyInfo(const TavoScriptPluginDescriptor& descriptor) {
    std::vector<std::string> products;
    for (const char* const* product = descriptor.products;
         product != nullptr && *product != nullptr; ++product) {
        products.push_back(EscapedPluginText(*product));
    }
    return TavoCore::MakePluginInfo(
        EscapedPluginText(descriptor.name),
        descriptor.description != nullptr
            ? TavoCore::Utf8ToUtf16(EscapedPluginText(descriptor.description))
            : std::wstring(),
        std::move(products));
}

// A library handle that closes itself unless it was handed on.
struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// What the entry point of `entry` answers; nullptr, with `thrown` set, when
// it throws instead.
const TavoScriptPluginDescriptor* CallEntry(TavoScriptPluginEntryFunction entry,
                                            std::wstring& thrown) {
    try {
        return entry();
    } catch (const std::exception& error) {
        thrown = L"\"" + TavoCore::Utf8ToUtf16(EscapedPluginText(error.what())) + L"\"";
    } catch (...) {
        thrown = L"an exception that is no std::exception";
    }
    return nullptr;
}

std::wstring LastLoaderError() {
    const char* text = dlerror();
    return text != nullptr ? TavoCore::Utf8ToUtf16(text) : std::wstring(L"unknown reason");
}

}  // namespace

struct ScriptPluginLoader::Loaded {
    void* handle;
    std::filesystem::path path;
    ScriptModuleInfo info;
    ~Loaded() { dlclose(handle); }
};

ScriptPluginLoader::ScriptPluginLoader() = default;

ScriptPluginLoader::~ScriptPluginLoader() {
    // Later plug-ins may use earlier ones; unload in reverse order.
    while (!loaded_.empty()) {
        loaded_.pop_back();
    }
}

std::vector<TavoCore::AScriptModulePluginFactory*> ScriptPluginLoader::GetPlugins() {
    std::vector<TavoCore::AScriptModulePluginFactory*> plugins;
    for (const auto& plugin : loaded_) {
        plugins.push_back(&plugin->info);
    }
    return plugins;
}

bool ScriptPluginLoader::Fail(std::wstring why) {
    lastError_ = std::move(why);
    return false;
}

bool ScriptPluginLoader::LoadPluginFile(const wchar_t* fileName) {
    if (fileName == nullptr) {
        return Fail(L"No file name was given.");
    }
    const std::wstring name(fileName);
    std::filesystem::path path;
    if (!ToFileSystemPath(name, path, lastError_)) {
        return false;
    }
    std::error_code code;
    const std::filesystem::path canonical = std::filesystem::canonical(path, code);
    if (code || !std::filesystem::is_regular_file(canonical, code)) {
        return Fail(L"The file " + Quoted(name) + L" does not exist or is not a regular file.");
    }
    for (const auto& plugin : loaded_) {
        if (plugin->path == canonical) {
            return Fail(Quoted(name) + L" is already loaded.");
        }
    }
    std::wstring notLoadable;
    if (!CheckSharedObjectFile(canonical, notLoadable)) {
        return Fail(L"Cannot load " + Quoted(name) + L": " + notLoadable);
    }
    LibraryHandle handle(dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!handle) {
        return Fail(L"Cannot load " + Quoted(name) + L": " + LastLoaderError());
    }
    for (const auto& plugin : loaded_) {
        if (plugin->handle == handle.get()) {  // the same library under another name
            return Fail(Quoted(name) + L" is already loaded.");
        }
    }
    const auto entry = reinterpret_cast<TavoScriptPluginEntryFunction>(
        dlsym(handle.get(), TAVO_SCRIPT_PLUGIN_ENTRY_NAME));
    std::wstring thrown;
    const TavoScriptPluginDescriptor* descriptor =
        entry != nullptr ? CallEntry(entry, thrown) : nullptr;
    if (!thrown.empty()) {
        return Fail(Quoted(name) + L" is not a script plug-in: its " +
                    TavoCore::Utf8ToUtf16(TAVO_SCRIPT_PLUGIN_ENTRY_NAME) + L" threw " + thrown +
                    L".");
    }
    if (descriptor == nullptr || descriptor->apiVersion != TAVO_SCRIPT_PLUGIN_API_VERSION ||
        descriptor->name == nullptr || descriptor->name[0] == '\0') {
        return Fail(Quoted(name) + L" is not a script plug-in: it has no usable " +
                    TavoCore::Utf8ToUtf16(TAVO_SCRIPT_PLUGIN_ENTRY_NAME) + L".");
    }
    TavoCore::PluginInfo info = CopyInfo(*descriptor);
    for (const auto& plugin : loaded_) {
        if (plugin->info.GetInfo().GetName() == info.GetName()) {
            return Fail(L"A plug-in named \"" + TavoCore::Utf8ToUtf16(info.GetName()) +
                        L"\" is already loaded.");
        }
    }
    auto loaded = std::unique_ptr<Loaded>(
        new Loaded{handle.get(), canonical, ScriptModuleInfo(std::move(info))});
    handle.release();  // the entry closes it from now on
    loaded_.push_back(std::move(loaded));
    lastError_.clear();
    return true;
}

}  // namespace TavoHost
