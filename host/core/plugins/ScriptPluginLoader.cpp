/*
 * Loads script plug-ins and keeps them in load order. LoadPluginFile converts the name, runs Load
 * and turns its failure into lastError_; Load checks the file, opens it, calls its entry point and
 * copies the descriptor's texts. Until the last step a LibraryHandle owns the library, so every
 * refusal closes it again; after that an entry of loaded_ does.
 */
#include "ScriptPluginLoader.h"

#include <dlfcn.h>

#include <exception>
#include <system_error>

#include "FailureText.h"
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
    // A null list and an empty one both give no products.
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
    // unique_ptr calls this only for a handle that is not null, so a failed dlopen never reaches
    // dlclose.
    void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// What the entry point of `entry` answers (nullptr when it gives none); the
// exception it throws instead fails with what it was.
Expected<const TavoScriptPluginDescriptor*> CallEntry(TavoScriptPluginEntryFunction entry) {
    try {
        return entry();
    } catch (const std::exception& error) {
        // The text is copied here, while the library that threw is still mapped: Load closes the
        // handle only after this function has returned.
        return Failure{"\"" + EscapedPluginText(error.what()) + "\""};
    } catch (...) {
        return Failure{"an exception that is no std::exception"};
    }
}

std::string LastLoaderError() {
    // dlerror forgets the error once it has told it, so its answer is kept and tested rather than
    // asked for twice.
    const char* text = dlerror();
    return text != nullptr ? Utf8Text(text) : std::string("unknown reason");
}

}  // namespace

// One loaded library and the owner of its handle. The info outlives the dlclose by a moment, which
// is harmless because its texts are the core's own copies.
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
        // The address lies inside a separately allocated entry, so it stays valid when loaded_
        // grows and moves its pointers.
        plugins.push_back(&plugin->info);
    }
    return plugins;
}

bool ScriptPluginLoader::LoadPluginFile(const wchar_t* fileName) {
    if (fileName == nullptr) {
        lastError_ = L"No file name was given.";
        return false;
    }
    // Where the command meets the core: the name into UTF-8, the text back.
    const Expected<void> loaded = Load(TavoCore::Utf16ToUtf8(fileName));
    // A successful load also clears the text of an earlier failure.
    lastError_ = loaded ? std::wstring() : TavoCore::Utf8ToUtf16(loaded.failure().text);
    return static_cast<bool>(loaded);
}

Expected<void> ScriptPluginLoader::Load(const std::string& name) {
    const Expected<std::filesystem::path> path = FileSystemPath(name);
    if (!path) {
        return path.failure();
    }
    std::error_code code;
    // With symbolic links and relative parts resolved, one file reached by two such names compares
    // equal below.
    const std::filesystem::path canonical = std::filesystem::canonical(*path, code);
    if (code || !std::filesystem::is_regular_file(canonical, code)) {
        return Failure{"The file " + Quoted(name) + " does not exist or is not a regular file."};
    }
    for (const auto& plugin : loaded_) {
        if (plugin->path == canonical) {
            return Failure{Quoted(name) + " is already loaded."};
        }
    }
    // Has to come before dlopen, which already maps the segments and runs the library's
    // initializers.
    if (const Expected<void> loadable = CheckSharedObjectFile(canonical); !loadable) {
        return Prefixed("Cannot load " + Quoted(name) + ": ", loadable.failure());
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    LibraryHandle handle(dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!handle) {
        return Failure{"Cannot load " + Quoted(name) + ": " + LastLoaderError()};
    }
    for (const auto& plugin : loaded_) {
        // dlopen answers a library it already holds with the same handle and counts one more use.
        // Returning drops just that extra use, and the earlier entry keeps its own.
        if (plugin->handle == handle.get()) {  // the same library under another name
            return Failure{Quoted(name) + " is already loaded."};
        }
    }
    const auto entry = reinterpret_cast<TavoScriptPluginEntryFunction>(
        dlsym(handle.get(), TAVO_SCRIPT_PLUGIN_ENTRY_NAME));
    // A missing function becomes a null descriptor, not a failure, and so shares the refusal below
    // with an entry that answers null.
    const Expected<const TavoScriptPluginDescriptor*> descriptor =
        entry != nullptr ? CallEntry(entry) : nullptr;
    if (!descriptor) {
        return Failure{Quoted(name) + " is not a script plug-in: its " +
                       TAVO_SCRIPT_PLUGIN_ENTRY_NAME + " threw " + descriptor.failure().text + "."};
    }
    const TavoScriptPluginDescriptor* const found = *descriptor;
    // The order matters: the name is read only once the version has matched, and its first
    // character only once the pointer is known not to be null.
    if (found == nullptr || found->apiVersion != TAVO_SCRIPT_PLUGIN_API_VERSION ||
        found->name == nullptr || found->name[0] == '\0') {
        return Failure{Quoted(name) + " is not a script plug-in: it has no usable " +
                       TAVO_SCRIPT_PLUGIN_ENTRY_NAME + "."};
    }
    // Copied while the library is open, as the descriptor's texts may vanish with it.
    TavoCore::PluginInfo info = CopyInfo(*found);
    for (const auto& plugin : loaded_) {
        // Both names are in escaped form, so the comparison is of the names as they are listed.
        if (plugin->info.GetInfo().GetName() == info.GetName()) {
            return Failure{"A plug-in named \"" + info.GetName() + "\" is already loaded."};
        }
    }
    // The entry is complete before the handle lets go. If making it throws, the handle still
    // closes the library; if push_back throws, the entry does.
    auto loaded = std::unique_ptr<Loaded>(
        new Loaded{handle.get(), canonical, ScriptModuleInfo(std::move(info))});
    handle.release();  // the entry closes it from now on
    loaded_.push_back(std::move(loaded));
    return {};
}

}  // namespace TavoHost
