#include <algorithm>

#include "CoreTestSupport.h"
#include "ScriptPluginLoader.h"
#include "TavoCore/Plugins.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

std::wstring PathText(const char* path) {
    return TavoCore::Utf8ToUtf16(path);
}

class PluginTest : public CoreTest {
  protected:
    void SetUp() override { core.Install(); }
    TavoHost::ScriptPluginLoader& Loader() {
        return dynamic_cast<TavoHost::ScriptPluginLoader&>(
            TavoCore::ScriptPluginManager::Instance());
    }
    bool LoadPlugin(const std::wstring& file) { return Loader().LoadPluginFile(file.c_str()); }
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> names;
        for (auto* plugin : Loader().GetPlugins()) {
            names.push_back(plugin->GetInfo().GetName());
        }
        return names;
    }
};

TEST_F(PluginTest, ThePluginManagerListsTheCoresReaderAndWriter) {
    const auto plugins = TavoCore::PluginManager::Instance().GetPlugins();
    ASSERT_EQ(plugins.size(), 2u);
    const TavoCore::PluginInfo reader = plugins[0]->GetInfo();
    const TavoCore::PluginInfo writer = plugins[1]->GetInfo();
    EXPECT_EQ(reader.GetName(), "HeadlessFileReader");
    EXPECT_EQ(writer.GetName(), "HeadlessFileWriter");
    for (const char* format : {"obj", "stl", "ply", "gltf", "glb"}) {
        const auto& read = reader.GetProducts();
        const auto& written = writer.GetProducts();
        EXPECT_NE(std::find(read.begin(), read.end(), format), read.end()) << format;
        EXPECT_NE(std::find(written.begin(), written.end(), format), written.end()) << format;
    }
    EXPECT_FALSE(reader.GetDescription().empty());
}

TEST_F(PluginTest, LoadsTheExamplePluginOnce) {
    EXPECT_TRUE(Loader().GetPlugins().empty());
    ASSERT_TRUE(LoadPlugin(PathText(TAVO_EXAMPLE_PLUGIN_PATH)))
        << TavoCore::Utf16ToUtf8(Loader().LastError());
    ASSERT_EQ(Loader().GetPlugins().size(), 1u);
    const TavoCore::PluginInfo info = Loader().GetPlugins()[0]->GetInfo();
    EXPECT_EQ(info.GetName(), "ExampleScriptModule");
    EXPECT_EQ(info.GetDescription(),
              L"An example script module that shows the plug-in entry point.");
    EXPECT_EQ(info.GetProducts(), (std::vector<std::string>{"ExampleShapes", "ExampleColours"}));

    EXPECT_FALSE(LoadPlugin(PathText(TAVO_EXAMPLE_PLUGIN_PATH)));
    EXPECT_NE(Loader().LastError().find(L"already loaded"), std::wstring::npos);

    // The same library reached through a link, and a copy with the same plug-in name.
    std::filesystem::create_symlink(TAVO_EXAMPLE_PLUGIN_PATH, folder.Path() / "link.so");
    EXPECT_FALSE(LoadPlugin(folder.Name("link.so")));
    std::filesystem::copy_file(TAVO_EXAMPLE_PLUGIN_PATH, folder.Path() / "copy.so");
    EXPECT_FALSE(LoadPlugin(folder.Name("copy.so")));
    EXPECT_NE(Loader().LastError().find(L"named \"ExampleScriptModule\" is already loaded"),
              std::wstring::npos);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"ExampleScriptModule"});
}

TEST_F(PluginTest, RefusesWhatIsNoScriptPluginWithoutCrashing) {
    folder.Write("text.so", "this is no library");
    folder.Write("empty.so", "");
    struct {
        std::wstring file;
        const wchar_t* reason;
    } cases[] = {
        {folder.Name("absent.so"), L"does not exist"},
        {Wide(folder.Path()), L"not a regular file"},
        {folder.Name("text.so"), L"Cannot load"},
        {folder.Name("empty.so"), L"Cannot load"},
        {PathText(TAVO_NO_ENTRY_PLUGIN_PATH), L"no usable TavoScriptPluginEntry"},
        {PathText(TAVO_NULL_DESCRIPTOR_PLUGIN_PATH), L"no usable TavoScriptPluginEntry"},
        {std::wstring(), L"No file name"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(LoadPlugin(c.file)) << TavoCore::Utf16ToUtf8(c.file);
        EXPECT_NE(Loader().LastError().find(c.reason), std::wstring::npos)
            << TavoCore::Utf16ToUtf8(Loader().LastError());
    }
    EXPECT_FALSE(Loader().LoadPluginFile(nullptr));
    EXPECT_TRUE(Loader().GetPlugins().empty());
}

}  // namespace
}  // namespace TavoCoreTest
