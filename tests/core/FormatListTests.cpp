/*
 * Compares the lists of formats offered for opening and saving with their sources, the reader's
 * extensions and the writer table. The first two tests look at the result of ListFormats, the last
 * at the error text of a failed save, which has to name the same savable extensions. A format that
 * can be written but not read back must appear in neither the save list nor the error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "FormatList.h"
#include "FormatWriters.h"
#include "SceneLoader.h"

namespace TavoCoreTest {
namespace {

using TavoHost::FileEncoding;
using TavoHost::SavableFormat;

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Flattens the groups into one list and checks on the way that each has a name and at least one
// extension. Repeats are kept, so the caller has to drop them.
std::vector<std::string> OpenedExtensions(const TavoHost::FormatList& formats) {
    std::vector<std::string> extensions;
    for (const TavoHost::OpenableFormat& format : formats.opens) {
        EXPECT_FALSE(format.name.empty());
        EXPECT_FALSE(format.extensions.empty()) << format.name;
        extensions.insert(extensions.end(), format.extensions.begin(), format.extensions.end());
    }
    return extensions;
}

// What opens is the reader's list, grouped by reader; what saves is every
// row of the writer table that a save takes, which is what can be read back.
TEST(FormatList, OpensWhatTheReaderReadsAndSavesWhatCanBeReadBack) {
    const TavoHost::FormatList formats = TavoHost::ListFormats();
    std::vector<std::string> opened = OpenedExtensions(formats);
    std::vector<std::string> readable = TavoHost::ReadableExtensions();
    // std::unique drops only neighbouring repeats, so each list is sorted first. The comparison
    // then ignores order and an extension listed by several readers.
    std::sort(opened.begin(), opened.end());
    opened.erase(std::unique(opened.begin(), opened.end()), opened.end());
    std::sort(readable.begin(), readable.end());
    readable.erase(std::unique(readable.begin(), readable.end()), readable.end());
    EXPECT_EQ(opened, readable);

    std::vector<const TavoHost::FormatWriter*> taken;
    for (const TavoHost::FormatWriter& row : TavoHost::FormatWriterTable()) {
        if (row.readable) {
            taken.push_back(&row);
        }
    }
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists. It
    // also makes the order of the table part of what is checked.
    ASSERT_EQ(formats.saves.size(), taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const SavableFormat& saved = formats.saves[i];
        EXPECT_EQ(saved.extension, taken[i]->extension);
        EXPECT_EQ(saved.encoding, taken[i]->encoding) << saved.extension;
        EXPECT_TRUE(saved.readBack) << saved.extension;
        EXPECT_TRUE(Contains(readable, saved.extension)) << saved.extension;
    }
    const std::vector<std::string> savable = TavoHost::SavableExtensions();
    // These three have writers, but a save refuses them.
    for (const char* refused : {"json", "assxml", "pbrt"}) {
        EXPECT_FALSE(Contains(savable, refused)) << refused;
    }
}

TEST(FormatList, NamesOurWritersAndTheLibrarys) {
    struct Case {
        const char* extension;
        FileEncoding encoding;
        bool own;
    } cases[] = {
        {"ply", FileEncoding::Binary, true}, {"ply", FileEncoding::Text, true},
        {"stl", FileEncoding::Binary, true}, {"stl", FileEncoding::Text, true},
        {"obj", FileEncoding::Text, true},   {"3ds", FileEncoding::Binary, false},
        {"glb", FileEncoding::Binary, true}, {"gltf", FileEncoding::Text, true},
        {"dae", FileEncoding::Text, false},
    };
    const TavoHost::FormatList formats = TavoHost::ListFormats();
    for (const Case& c : cases) {
        const auto found =
            std::find_if(formats.saves.begin(), formats.saves.end(), [&](const SavableFormat& f) {
                // The extension alone would find whichever form of ply or stl comes first, so the
                // encoding has to match too.
                return f.extension == c.extension && f.encoding == c.encoding;
            });
        // Must hold before found is dereferenced on the next line.
        ASSERT_NE(found, formats.saves.end()) << c.extension;
        EXPECT_EQ(found->ownWriter, c.own) << c.extension;
    }
}

// The list in the errors names what a save takes, and nothing it refuses.
TEST_F(CoreTest, TheKnownFormatsOfAnUnknownExtensionAreWhatSaves) {
    // A scene is loaded first so that the unknown extension is what the save has to complain
    // about.
    Load(folder.Write("square.obj", kSquareObj));
    std::wstring error;
    ASSERT_FALSE(Session().SaveFile(folder.Name("out.xyz"), error));
    std::wstring expected = L"Known formats: ";
    const std::vector<std::string> savable = TavoHost::SavableExtensions();
    for (std::size_t i = 0; i < savable.size(); ++i) {
        // Builds the list the way the message spells it, with a comma before each entry but the
        // first.
        expected += (i == 0 ? L"" : L", ") + Wide(savable[i]);
    }
    // The full stop pins the end of the list, so a further format after the last expected one
    // would break the match.
    EXPECT_NE(error.find(expected + L"."), std::wstring::npos) << Narrow(error);
    EXPECT_EQ(error.find(L"json"), std::wstring::npos) << Narrow(error);
    EXPECT_EQ(error.find(L"pbrt"), std::wstring::npos) << Narrow(error);
    // Written out by hand as a check that does not rest on SavableExtensions. ply and stl appear
    // once despite their two forms, and pbrt, which would sort between obj and ply, is absent.
    EXPECT_NE(error.find(L"obj, ply, stl, stp"), std::wstring::npos) << Narrow(error);
}

}  // namespace
}  // namespace TavoCoreTest
