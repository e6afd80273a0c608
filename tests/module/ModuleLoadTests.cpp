/*
 * Examines the built module from two sides. The fixture loads it with the dynamic linker, looks up
 * its two exports by symbol name and calls them. The file tests read the same library as plain ELF
 * data, without loading it, and compare the symbols it defines and the libraries it needs with
 * fixed lists.
 */
#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace {

using Factory = std::shared_ptr<ZELCommandsNamespace::ZELStrongModule> (*)();
using Marker = int (*)();

// The mangled C++ name: 36 is the length of the function name, and the final v says it takes no
// parameters. The return type is not part of it, so the Factory type above must be kept in step by
// hand.
constexpr const char* kFactorySymbol = "_Z36CreateAndInitAppScriptStrongCommandsv";
constexpr const char* kMarkerSymbol = "VARNOK_QUANDER_KWXV_INTERNAL_AppScriptStrongCommands";

// What the dynamic linker sees of a shared library: the symbols it defines
// for others and the libraries it needs.
struct DynamicTable {
    std::set<std::string> definedSymbols;
    std::set<std::string> neededLibraries;
};

// Refuses a structure that would reach past the end of the file: a 64-byte ELF header in a 10-byte
// file throws. The pointer looks into `file` and lasts only as long as its contents stay in place.
template <class T>
const T* At(const std::vector<char>& file, std::size_t offset) {
    if (offset + sizeof(T) > file.size()) {
        throw std::runtime_error("truncated ELF file");
    }
    return reinterpret_cast<const T*>(file.data() + offset);
}

DynamicTable ReadDynamicTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    const auto* header = At<Elf64_Ehdr>(file, 0);
    // The class is checked too, because everything after this is read through the 64-bit
    // structures.
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
        header->e_ident[EI_CLASS] != ELFCLASS64) {
        throw std::runtime_error("not a 64-bit ELF file");
    }
    // Collected before any is examined, since a section refers to its string table by index, which
    // may come later.
    std::vector<const Elf64_Shdr*> sections;
    for (unsigned i = 0; i < header->e_shnum; ++i) {
        // The step between headers is the entry size the file states.
        sections.push_back(At<Elf64_Shdr>(file, header->e_shoff + i * header->e_shentsize));
    }
    DynamicTable table;
    for (const Elf64_Shdr* section : sections) {
        // For the two section types used below, sh_link is the index of the string table that
        // holds their names. An index beyond the list throws.
        const Elf64_Shdr* strings = sections.at(section->sh_link);
        const auto name = [&](std::size_t offset) {
            return std::string(file.data() + strings->sh_offset + offset);
        };
        if (section->sh_type == SHT_DYNSYM) {
            for (std::size_t off = 0; off < section->sh_size; off += sizeof(Elf64_Sym)) {
                const auto* symbol = At<Elf64_Sym>(file, section->sh_offset + off);
                const int binding = ELF64_ST_BIND(symbol->st_info);
                // Skips symbols that the module only imports, those without a name and local ones,
                // which other libraries cannot bind to. Weak symbols count as exports.
                if (symbol->st_shndx != SHN_UNDEF && symbol->st_name != 0 &&
                    (binding == STB_GLOBAL || binding == STB_WEAK)) {
                    table.definedSymbols.insert(name(symbol->st_name));
                }
            }
        } else if (section->sh_type == SHT_DYNAMIC) {
            for (std::size_t off = 0; off < section->sh_size; off += sizeof(Elf64_Dyn)) {
                const auto* entry = At<Elf64_Dyn>(file, section->sh_offset + off);
                if (entry->d_tag == DT_NEEDED) {
                    table.neededLibraries.insert(name(entry->d_un.d_val));
                }
            }
        }
    }
    return table;
}

class ModuleLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // RTLD_NOW resolves every function at once, so a missing one fails here and not at a later
        // call. RTLD_LOCAL keeps the module's symbols out of the global scope, so the tests look
        // them up through the handle.
        handle_ = dlopen(TAVO_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    // The module stays loaded: objects made by it may outlive a test.
    void* handle_ = nullptr;
};

TEST_F(ModuleLoadTest, BothExportsResolveAndTheMarkerAnswersOne) {
    auto marker = reinterpret_cast<Marker>(dlsym(handle_, kMarkerSymbol));
    auto factory = reinterpret_cast<Factory>(dlsym(handle_, kFactorySymbol));
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(factory, nullptr);
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(marker(), 1);
    }
}

TEST_F(ModuleLoadTest, EachFactoryCallBuildsASeparateInitialisedModule) {
    auto factory = reinterpret_cast<Factory>(dlsym(handle_, kFactorySymbol));
    ASSERT_NE(factory, nullptr);
    // Both modules are held at the same time, so differing pointers do mean two objects.
    const auto first = factory();
    const auto second = factory();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (const auto& module : {first, second}) {
        EXPECT_EQ(GetName(*module), "App_ScriptStrongCommands");
        EXPECT_EQ(GetNamespace(*module), "App");
        EXPECT_NE(FindCommand(*module, "Exit"), nullptr);
    }
    // Equal counts show that the second call registered its commands afresh, without adding them
    // to the first module.
    EXPECT_EQ(GetCommands(*first).size(), GetCommands(*second).size());
}

TEST(ModuleFileTest, ExportsExactlyTheTwoSymbols) {
    const DynamicTable table = ReadDynamicTable(TAVO_MODULE_PATH);
    // Compares whole sets, so an extra symbol fails the test just as a missing one does.
    EXPECT_EQ(table.definedSymbols, (std::set<std::string>{kFactorySymbol, kMarkerSymbol}));
}

TEST(ModuleFileTest, NeedsOnlyStandardAndHostLibraries) {
    const std::set<std::string> allowed = {"libZELCommandsInfra.so", "libTavoCore.so",
                                           "libstdc++.so.6", "libm.so.6", "libgcc_s.so.1",
                                           "libc.so.6",
                                           // present only in the sanitizer build
                                           "libasan.so.8", "libubsan.so.1"};
    const DynamicTable table = ReadDynamicTable(TAVO_MODULE_PATH);
    // This library must be needed; the others on the list are merely permitted.
    EXPECT_TRUE(table.neededLibraries.count("libZELCommandsInfra.so"));
    for (const std::string& library : table.neededLibraries) {
        EXPECT_TRUE(allowed.count(library)) << "unexpected dependency " << library;
    }
}

}  // namespace
