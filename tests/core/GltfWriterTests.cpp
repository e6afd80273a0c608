// What the validator's runs over whole files (tests/independent) do not pin
// down one by one: the JSON text of outside names, the URIs of file names,
// the width of indices at the edge of 16 bits, and files without data.
#include <assimp/scene.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CoreTestSupport.h"
#include "GltfWriter.h"
#include "JsonText.h"
#include "StringSink.h"
#include "TestScenes.h"

namespace TavoCoreTest {
namespace {

using TavoTest::StringSink;

// The text as one JSON value, with its quotes.
std::string JsonString(const std::string& text) {
    TavoHost::JsonText json;
    json.String(text);
    return json.Text();
}

TEST(GltfJson, StringsFromOutsideAreValidJson) {
    const std::string kReplacement = "\xef\xbf\xbd";
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {std::string("\x01\n\x1f\x7f", 4), "\"\\u0001\\u000a\\u001f\\u007f\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\xe2\x82\xac \xf0\x9f\x98\x80", "\"\xe2\x82\xac \xf0\x9f\x98\x80\""},
        // Bytes that are no UTF-8: a stray continuation, an overlong form,
        // a surrogate, a value past U+10FFFF, a sequence cut short.
        {"\x80", "\"" + kReplacement + "\""},
        {"\xc0\xaf", "\"" + kReplacement + kReplacement + "\""},
        {"\xed\xa0\x80", "\"" + kReplacement + kReplacement + kReplacement + "\""},
        {"\xf4\x90\x80\x80",
         "\"" + kReplacement + kReplacement + kReplacement + kReplacement + "\""},
        {"\xe2\x82", "\"" + kReplacement + kReplacement + "\""},
    };
    for (const auto& c : cases) {
        const std::string json = JsonString(c.text);
        EXPECT_EQ(json, c.json);
        // A second opinion from another parser, independent of the expected text.
        EXPECT_TRUE(nlohmann::json::accept(json)) << json;
    }
}

TEST(GltfJson, NumbersAreTheShortestThatReadBackToTheSameFloat) {
    // These include negative zero, the smallest and the largest positive float, and 2^24 + 1,
    // which a float cannot hold and which is rounded to 16777216 before it reaches the writer.
    for (const float value : {0.1f, -0.0f, 1e-45f, 3.4028235e38f, 16777217.0f, 1.0f / 3}) {
        TavoHost::JsonText json;
        json.Number(value);
        float back = 0;
        const std::string& text = json.Text();
        // The parser must stop exactly at the end, so the text is one number with nothing after
        // it.
        EXPECT_EQ(std::from_chars(text.data(), text.data() + text.size(), back).ptr,
                  text.data() + text.size());
        // Compares bits, because -0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << json.Text();
    }
    TavoHost::JsonText json;
    json.BeginArray();
    json.Number(0.1f);
    json.Number(-0.0f);
    // 2^32, one more than 32 bits hold, so a narrowed integer would show as 0.
    json.Number(std::uint64_t(4294967296));
    json.EndArray();
    EXPECT_EQ(json.Text(), "[0.1,-0,4294967296]");
    // JSON has no way to write infinity.
    EXPECT_THROW(json.Number(std::numeric_limits<float>::infinity()), std::invalid_argument);
}

// The slash stays, as it separates folders, but a backslash is escaped like other characters of a
// name. The percent sign must itself become %25, or a reader would take it for the start of an
// escape. Outside ASCII each UTF-8 byte is escaped alone: c3 a9 gives %C3%A9.
TEST(GltfJson, FileNamesBecomeUrisThatNameThem) {
    EXPECT_EQ(TavoHost::FileNameUri("textures/wood-1_a.png"), "textures/wood-1_a.png");
    EXPECT_EQ(TavoHost::FileNameUri("a b#c%d?.png"), "a%20b%23c%25d%3F.png");
    EXPECT_EQ(TavoHost::FileNameUri("\xc3\xa9t\xc3\xa9\\x\".jpg"), "%C3%A9t%C3%A9%5Cx%22.jpg");
}

// The glTF JSON of a .glb, checking its header and chunks on the way.
nlohmann::json GlbJson(const std::string& glb, std::uint32_t& binLength) {
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        // Copied rather than read through a cast pointer, so the offset needs no alignment. The
        // file is little-endian, and so must the machine be.
        std::memcpy(&value, glb.data() + at, 4);
        return value;
    };
    EXPECT_EQ(glb.substr(0, 4), "glTF");
    EXPECT_EQ(word(4), 2u);
    EXPECT_EQ(word(8), glb.size());
    const std::uint32_t jsonLength = word(12);
    EXPECT_EQ(jsonLength % 4, 0u);
    EXPECT_EQ(glb.substr(16, 4), "JSON");
    binLength = 0;
    if (20 + jsonLength < glb.size()) {
        binLength = word(20 + jsonLength);
        EXPECT_EQ(glb.substr(24 + jsonLength, 4), std::string("BIN\0", 4));
        EXPECT_EQ(28 + jsonLength + binLength, glb.size());
    }
    return nlohmann::json::parse(glb.substr(20, jsonLength));
}

// A single triangle over `vertices` points; the others belong to no face but still count towards
// the bounds and the index width.
std::unique_ptr<aiScene> TriangleFan(unsigned vertices) {
    std::vector<aiVector3D> points;
    for (unsigned v = 0; v < vertices; ++v) {
        points.emplace_back(float(v), float(v % 7), 0);
    }
    // The last vertex is used, so the largest index is vertices - 1.
    return NewTestScene({NewTestMesh(points, {{0, 1, vertices - 1}})},
                        NewTestNode("root", aiMatrix4x4(), {0}));
}

TEST(GltfIndices, SixteenBitsUpTo65535VerticesAndThirtyTwoBeyond) {
    // With 65536 vertices the largest index is 65535, which would fit into 16 bits but is glTF's
    // restart value; the wider type therefore starts here.
    for (const auto& [vertices, componentType] :
         {std::make_pair(65535u, 5123), std::make_pair(65536u, 5125)}) {
        StringSink sink;
        TavoHost::WriteGlb(*TriangleFan(vertices), sink);
        std::uint32_t binLength = 0;
        const nlohmann::json json = GlbJson(sink.bytes, binLength);
        const nlohmann::json& primitive = json["meshes"][0]["primitives"][0];
        const nlohmann::json& indices = json["accessors"][primitive["indices"].get<int>()];
        EXPECT_EQ(indices["componentType"], componentType) << vertices;
        EXPECT_EQ(indices["count"], 3);
        // The chunk's length includes its padding, so the buffer in the JSON has to count it too.
        EXPECT_EQ(json["buffers"][0]["byteLength"], binLength);
        const nlohmann::json& positions =
            json["accessors"][primitive["attributes"]["POSITION"].get<int>()];
        // For 65535 vertices this is [65534, 6, 0]: x ends at the last vertex and v % 7 never
        // exceeds 6.
        EXPECT_EQ(positions["max"],
                  nlohmann::json::parse("[" + std::to_string(vertices - 1) + ",6,0]"));
        for (const nlohmann::json& view : json["bufferViews"]) {
            // A view without a byteOffset starts at 0.
            EXPECT_EQ(view.value("byteOffset", 0) % 4, 0);
        }
    }
}

// A node places a mesh without vertices. The mesh is left out of the JSON, so the node must drop
// its reference too, or it would point at nothing.
TEST(GltfWithoutData, NoBufferAndNoBinaryFile) {
    const std::unique_ptr<aiScene> scene =
        NewTestScene({NewTestMesh({}, {})}, NewTestNode("root", aiMatrix4x4(), {0}));
    StringSink json;
    StringSink bin;
    TavoHost::WriteGltf(*scene, "model.bin", json, bin);
    EXPECT_TRUE(bin.bytes.empty());
    const nlohmann::json parsed = nlohmann::json::parse(json.bytes);
    EXPECT_FALSE(parsed.contains("buffers"));
    EXPECT_FALSE(parsed.contains("meshes"));
    EXPECT_FALSE(parsed["nodes"][0].contains("mesh"));
    EXPECT_EQ(parsed["asset"]["version"], "2.0");
    StringSink glb;
    TavoHost::WriteGlb(*scene, glb);
    // Starts at 1, so the 0 below must have come from GlbJson finding no binary chunk.
    std::uint32_t binLength = 1;
    GlbJson(glb.bytes, binLength);
    EXPECT_EQ(binLength, 0u);
}

}  // namespace
}  // namespace TavoCoreTest
