/*
 * Holds the writer table against the Assimp library it is linked with, then checks how a row is
 * looked up. The first test gathers the library's own export list and compares it with the table
 * in both directions. The second asks for rows by extension and encoding and tells them apart by
 * their format id.
 */
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "FormatWriters.h"

namespace TavoCoreTest {
namespace {

using TavoHost::FileEncoding;
using TavoHost::FormatWriter;

// The table names the library's writers by id; those must be there, under
// the row's extension, and every extension the library writes must have a
// row, so that no format comes or goes unnoticed with another version.
TEST(FormatTable, HoldsEveryFormatTheLibraryWritesByItsIdAndExtension) {
    Assimp::Exporter exporter;
    std::set<std::pair<std::string, std::string>> library;  // id, extension
    std::set<std::string> libraryExtensions;
    for (std::size_t i = 0; i < exporter.GetExportFormatCount(); ++i) {
        const aiExportFormatDesc* format = exporter.GetExportFormatDescription(i);
        // Id and extension are stored as a pair, so a row with a known id under the wrong
        // extension is caught as well.
        library.emplace(format->id, format->fileExtension);
        libraryExtensions.insert(format->fileExtension);
    }
    std::set<std::pair<std::string, FileEncoding>> rows;
    std::set<std::string> tableExtensions;
    for (const FormatWriter& row : TavoHost::FormatWriterTable()) {
        EXPECT_EQ(library.count({row.formatId, row.extension}), 1u)
            << row.formatId << " for ." << row.extension;
        // emplace answers false for a pair already present. An extension may thus have two rows
        // only if their encodings differ, as a lookup could not tell them apart otherwise.
        EXPECT_TRUE(rows.emplace(row.extension, row.encoding).second)
            << "two rows for one form of ." << row.extension;
        EXPECT_NE(row.write, nullptr) << row.extension;
        // The read-back reads the file with the library.
        EXPECT_EQ(row.readable, Assimp::Importer().IsExtensionSupported("." + row.extension))
            << row.extension;
        tableExtensions.insert(row.extension);
    }
    // The loop showed that each row exists in the library; this also catches an extension that the
    // library writes and the table lacks.
    EXPECT_EQ(tableExtensions, libraryExtensions);
}

TEST(FormatTable, TheEncodingChoosesAFormOnlyWhereThereAreTwo) {
    const auto id = [](const char* extension, FileEncoding encoding) {
        const std::optional<FormatWriter> row = TavoHost::FindFormatWriter(extension, encoding);
        // A missing row becomes a marker text, so an unknown extension can be compared like the
        // others.
        return row ? row->formatId : std::string("(none)");
    };
    EXPECT_EQ(id("ply", FileEncoding::Binary), "plyb");
    // The lookup ignores the case of the extension, and here the encoding decides: Text gives ply
    // where Binary gave plyb.
    EXPECT_EQ(id("PLY", FileEncoding::Text), "ply");
    EXPECT_EQ(id("stl", FileEncoding::Binary), "stlb");
    EXPECT_EQ(id("Stl", FileEncoding::Text), "stl");
    // With a single form the requested encoding is ignored: obj asked for as binary still gives
    // the obj row instead of nothing.
    EXPECT_EQ(id("obj", FileEncoding::Binary), "obj");
    EXPECT_EQ(id("fbx", FileEncoding::Text), "fbx");
    EXPECT_EQ(id("gltf", FileEncoding::Binary), "gltf2");
    EXPECT_EQ(id("glb", FileEncoding::Text), "glb2");
    EXPECT_EQ(id("unknownformat", FileEncoding::Binary), "(none)");
    // The list is sorted and names each extension once, so the two rows of ply and of stl count as
    // one entry each.
    EXPECT_EQ(
        TavoHost::WritableExtensions(),
        (std::vector<std::string>{"3ds", "3mf", "assbin", "assxml", "dae", "fbx", "glb", "gltf",
                                  "json", "obj", "pbrt", "ply", "stl", "stp", "x", "x3d"}));
}

}  // namespace
}  // namespace TavoCoreTest
