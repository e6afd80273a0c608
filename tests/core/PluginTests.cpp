/*
 * Exercises the loading of script plug-ins from shared libraries, and the listing of the core's
 * own reader and writer. Example libraries named by build-time macros are loaded as they are, and
 * damaged copies are made by cutting the file or patching single ELF header fields. Refusals are
 * checked through LastError and through the list of plug-ins, which must not gain an entry. The
 * last tests cover how texts supplied by a plug-in are escaped before the core keeps them.
 */
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>

#include "CoreTestSupport.h"
#include "FilePath.h"
#include "PluginText.h"
#include "ScriptPluginLoader.h"
#include "TavoCore/Plugins.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

using TavoHost::Quoted;

std::wstring PathText(const char* path) {
    return TavoCore::Utf8ToUtf16(path);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Callers name the field's type explicitly, because its size decides how many bytes are
// overwritten: EM_SPARC deduced as int would spill over a two-byte field into the next one. memcpy
// also copes with an unaligned offset. The caller must keep offset plus size within `bytes`.
template <class Field>
void Patch(std::string& bytes, std::size_t offset, Field value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

class PluginTest : public CoreTest {
  protected:
    // The core has to be installed first, since the tests reach the managers through their global
    // Instance functions.
    void SetUp() override { core.Install(); }
    TavoHost::ScriptPluginLoader& Loader() {
        // Casting to a reference throws std::bad_cast if the installed manager is of another type,
        // so a wrong setup fails the test and does not continue with a null pointer.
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
    // Must stop the test on failure, because the next lines index both entries. The order is fixed
    // as well: reader first, then writer.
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

    // The second attempt with the same path is refused, and the plug-in loaded before stays in
    // place.
    EXPECT_FALSE(LoadPlugin(PathText(TAVO_EXAMPLE_PLUGIN_PATH)));
    EXPECT_NE(Loader().LastError().find(L"already loaded"), std::wstring::npos);

    // The same library reached through a link, and a copy with the same plug-in name.
    std::filesystem::create_symlink(TAVO_EXAMPLE_PLUGIN_PATH, folder.Path() / "link.so");
    EXPECT_FALSE(LoadPlugin(folder.Name("link.so")));
    // A copy is a different file, so only the name reported by the plug-in can reveal the
    // duplicate. That is why the message has to quote the name.
    std::filesystem::copy_file(TAVO_EXAMPLE_PLUGIN_PATH, folder.Path() / "copy.so");
    EXPECT_FALSE(LoadPlugin(folder.Name("copy.so")));
    EXPECT_NE(Loader().LastError().find(L"named \"ExampleScriptModule\" is already loaded"),
              std::wstring::npos);
    // None of the refused attempts may add an entry or remove the first one.
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"ExampleScriptModule"});
}

TEST_F(PluginTest, RefusesWhatIsNoScriptPluginWithoutCrashing) {
    folder.Write("text.so", "this is no library");
    folder.Write("empty.so", "");
    // Each case expects a part of the message that tells its cause apart: a bad path, a file the
    // system cannot load, or a library without a usable entry point. A null descriptor is reported
    // like a missing entry point.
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
    // A null pointer is tried apart from the table, whose std::wstring can only express an empty
    // name.
    EXPECT_FALSE(Loader().LoadPluginFile(nullptr));
    EXPECT_TRUE(Loader().GetPlugins().empty());
}

// The loader maps segments as the file declares them; a cut file used to
// fault on first touch. Every cut must be refused before it is loaded.
TEST_F(PluginTest, RefusesTheExamplePluginCutAtAnyPoint) {
    const std::string library = ReadBytes(TAVO_EXAMPLE_PLUGIN_PATH);
    // Guards the header copy below: a library that could not be read would be empty.
    ASSERT_GT(library.size(), 4096u);
    ElfW(Ehdr) header;
    std::memcpy(&header, library.data(), sizeof header);
    // The first offset after the program header table. In a 64-bit file with the table at 64 and
    // ten entries of 56 bytes, that is 64 + 560 = 624.
    const std::size_t programHeadersEnd = header.e_phoff + header.e_phnum * sizeof(ElfW(Phdr));
    // 63, 64 and 65 lie around the size of the 64-bit ELF header, and the last entry loses a
    // single byte.
    std::vector<std::size_t> cuts = {0, 1, 4, 16, 63, 64, 65, 120, 200, 400, library.size() - 1};
    // A step of 509 places the cuts at changing distances from 512-byte boundaries: 512, 1021,
    // 1530 and so on.
    for (std::size_t cut = 512; cut < library.size(); cut += 509) {
        cuts.push_back(cut);
    }
    for (std::size_t cut : cuts) {
        const std::string file = "cut" + std::to_string(cut) + ".so";
        const std::wstring path = folder.Write(file, library.substr(0, cut));
        EXPECT_FALSE(LoadPlugin(path)) << "cut at " << cut;
        // The expected reason follows the order of the loader's checks. On a 64-bit system a cut
        // at 63 leaves no complete ELF header, while one at 64 leaves a header whose program
        // headers are gone. Any later cut must be blamed on the section headers, even where
        // segment data is lost too. This relies on the section header table ending at the end of
        // the library, so that even one missing byte touches it.
        const wchar_t* reason =
            cut < sizeof(ElfW(Ehdr)) ? L"it is not an ELF shared library."
            : cut < programHeadersEnd
                ? L"the file is cut short: its program headers lie beyond its end."
                : L"the file is cut short: its section headers lie beyond its end.";
        const std::wstring expected = L"Cannot load " + Quoted(path) + L": " + reason;
        EXPECT_EQ(Loader().LastError(), expected) << "cut at " << cut;
    }
    EXPECT_TRUE(Loader().GetPlugins().empty());
}

TEST_F(PluginTest, RefusesForgedHeadersBeforeLoading) {
    const std::string library = ReadBytes(TAVO_EXAMPLE_PLUGIN_PATH);
    ElfW(Ehdr) header;
    std::memcpy(&header, library.data(), sizeof header);
    // The file offset of the first program header, to which the segment cases add the offset of
    // the field they change.
    const std::size_t firstSegment = header.e_phoff;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Cases that patch
        // only the ELF header ignore the second argument.
        void (*forge)(std::string& bytes, std::size_t firstSegment);
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"another machine",
         [](std::string& b, std::size_t) {
             Patch<ElfW(Half)>(b, offsetof(ElfW(Ehdr), e_machine), EM_SPARC);
         },
         L"it is a library for another kind of machine."},
        {"another word size", [](std::string& b, std::size_t) { b[EI_CLASS] = ELFCLASSNONE; },
         L"it is a library for another kind of machine."},
        {"a program, not a library",
         [](std::string& b, std::size_t) {
             Patch<ElfW(Half)>(b, offsetof(ElfW(Ehdr), e_type), ET_EXEC);
         },
         L"it is an ELF file but not a shared library."},
        {"no program headers",
         [](std::string& b, std::size_t) {
             Patch<ElfW(Half)>(b, offsetof(ElfW(Ehdr), e_phnum), 0);
         },
         L"its program headers are damaged."},
        {"program headers far away",
         [](std::string& b, std::size_t) {
             // Close to the largest offset, so that adding the table's size wraps around. With 560
             // bytes of headers the sum would be 551, which a plain comparison with the file size
             // would accept.
             Patch<ElfW(Off)>(b, offsetof(ElfW(Ehdr), e_phoff), ~ElfW(Off)(0) - 8);
         },
         L"the file is cut short: its program headers lie beyond its end."},
        {"a segment past the end",
         [](std::string& b, std::size_t first) {
             // Claims 1 GiB of file data for the first segment.
             Patch<ElfW(Xword)>(b, first + offsetof(ElfW(Phdr), p_filesz), 1u << 30);
         },
         L"the file is cut short: a segment lies beyond its end."},
        {"a segment whose end wraps around",
         [](std::string& b, std::size_t first) {
             // Offset 16 plus the largest 64-bit size wraps to 15, which looks like an end inside
             // the file. The check must therefore not rely on the bare sum.
             Patch<ElfW(Off)>(b, first + offsetof(ElfW(Phdr), p_offset), 16);
             Patch<ElfW(Xword)>(b, first + offsetof(ElfW(Phdr), p_filesz), ~ElfW(Xword)(0));
         },
         L"the file is cut short: a segment lies beyond its end."},
    };
    for (const Case& c : cases) {
        // Each case starts from an intact copy, so only its own change can cause the refusal.
        std::string forged = library;
        c.forge(forged, firstSegment);
        const std::wstring path = folder.Write(std::string(c.name) + ".so", forged);
        EXPECT_FALSE(LoadPlugin(path)) << c.name;
        EXPECT_EQ(Loader().LastError(), L"Cannot load " + Quoted(path) + L": " + c.reason)
            << c.name;
    }
    EXPECT_TRUE(Loader().GetPlugins().empty());
}

TEST_F(PluginTest, AnEntryPointThatThrowsIsRefusedAndItsLibraryClosed) {
    const std::wstring path = PathText(TAVO_THROWING_ENTRY_PLUGIN_PATH);
    EXPECT_FALSE(LoadPlugin(path));
    // The line break in the exception's text must appear as a backslash and an "n", which keeps
    // the message on one line.
    EXPECT_EQ(Loader().LastError(), Quoted(path) +
                                        L" is not a script plug-in: its TavoScriptPluginEntry "
                                        L"threw \"the entry point\\nrefuses\".");
    // With RTLD_NOLOAD, dlopen loads nothing and returns a handle only if the library is still in
    // the process. Null therefore proves that the loader closed it after the exception.
    EXPECT_EQ(dlopen(TAVO_THROWING_ENTRY_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library is still loaded";
    EXPECT_TRUE(Loader().GetPlugins().empty());
}

TEST_F(PluginTest, TextsWithLineBreaksOrInvalidUtf8EnterTheCoreEscaped) {
    ASSERT_TRUE(LoadPlugin(PathText(TAVO_ODD_TEXTS_PLUGIN_PATH)))
        << TavoCore::Utf16ToUtf8(Loader().LastError());
    const TavoCore::PluginInfo info = Loader().GetPlugins()[0]->GetInfo();
    // The line feed and tab get their short escapes, the invalid byte becomes \xFF, and a
    // backslash is doubled so that it cannot be mistaken for the start of an escape.
    EXPECT_EQ(info.GetName(), "Odd\\nName\\tWith\\xFF\\\\bytes");
    // The line separator U+2028 is escaped, while the accented letter after it is kept.
    EXPECT_EQ(info.GetDescription(), L"First line\\nsecond line\\r\\n\\u2028\u00E9");
    EXPECT_EQ(info.GetProducts(), (std::vector<std::string>{"Shapes\\nand\\tmore", "Bad\\xC3"}));
}

TEST(PluginText, EscapesWhatIsNoPrintableUtf8AndKeepsTheRest) {
    const struct {
        const char* bytes;
        const char* escaped;
    } cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\x01\x1F\x7F", "a\\x01\\x1F\\x7F"},
        {"\xC2\x85\xE2\x80\xA9", "\\u0085\\u2029"},
        {"\xC0\xAF", "\\xC0\\xAF"},                    // an overlong slash
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xE2\x82", "\\xE2\\x82"},                    // cut short
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TavoHost::EscapedPluginText(c.bytes), c.escaped) << c.bytes;
    }
}

}  // namespace
}  // namespace TavoCoreTest
