/*
 * Reads a PLY model, text or binary of either byte order, into a scene of one mesh, or compares
 * such a file bit by bit with a scene already held. PlanRead goes first: it parses the header,
 * gives the vertex properties their roles, finds the face corners and checks the announced counts
 * against the file's size, before any array is sized from them. ReadBody then walks the elements
 * in header order, a block at a time, with one Body as the cursor that the block readers share and
 * move on. ReadPly lets the blocks fill the whole mesh; PlyHoldsExactly reads them into one small
 * window, compared and used again after each block. Steps that can end the read answer with a
 * Status, which ReadPly turns into an empty result for a decline or a failure with its text.
 */
#include "PlyReader.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ExactPlacement.h"

namespace TavoHost {
namespace {

enum class Scalar { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };
// The two binary encodings share one layout and differ only in whether Load swaps bytes, so a size
// worked out for one holds for the other.
enum class Encoding { Ascii, LittleEndian, BigEndian };

// The bytes one value takes in a binary body. Strides, offsets and the stepping over of unused
// properties are sums of these, so a wrong size here would shift whatever is read after it.
std::size_t SizeOf(Scalar type) {
    switch (type) {
        case Scalar::Int8:
        case Scalar::UInt8:
            return 1;
        case Scalar::Int16:
        case Scalar::UInt16:
            return 2;
        case Scalar::Int32:
        case Scalar::UInt32:
        case Scalar::Float32:
            return 4;
        case Scalar::Float64:
            return 8;
    }
    return 0;
}

// Decides what may serve as a list's count or as a corner: the header parser and PlanFaces decline
// float types there, which is why LoadInteger needs no answer for them.
bool IsInteger(Scalar type) {
    return type != Scalar::Float32 && type != Scalar::Float64;
}

// Takes both sets of names, the C-like ones and those with a bit width, as exact matches in lower
// case. A name outside the table gives nothing, and the header parser then declines the file,
// since without a size the body could not be stepped through.
std::optional<Scalar> ScalarNamed(std::string_view name) {
    struct Named {
        const char* name;
        Scalar type;
    };
    static const Named names[] = {
        {"char", Scalar::Int8},       {"int8", Scalar::Int8},       {"uchar", Scalar::UInt8},
        {"uint8", Scalar::UInt8},     {"short", Scalar::Int16},     {"int16", Scalar::Int16},
        {"ushort", Scalar::UInt16},   {"uint16", Scalar::UInt16},   {"int", Scalar::Int32},
        {"int32", Scalar::Int32},     {"uint", Scalar::UInt32},     {"uint32", Scalar::UInt32},
        {"float", Scalar::Float32},   {"float32", Scalar::Float32}, {"double", Scalar::Float64},
        {"float64", Scalar::Float64},
    };
    for (const Named& named : names) {
        if (name == named.name)
            return named.type;
    }
    return std::nullopt;
}

// What a vertex property means to the mesh.
enum class Role { None, X, Y, Z, NX, NY, NZ, Red, Green, Blue, Alpha, U, V };

// One property as the header declares it. For a list, `type` is the type of its items and
// `countType` that of the length before them; for a single value `countType` has no use. `role`
// stays None until PlanVertices sets it, and for properties of other elements it is never set.
struct Property {
    std::string name;
    Scalar type = Scalar::Float32;
    bool list = false;
    Scalar countType = Scalar::UInt8;
    Role role = Role::None;
};

// The properties stand in header order, which is the order of their values in the body. `line` is
// where the header declared the element, kept so that a count found impossible after parsing can
// still be reported at its place.
struct Element {
    std::string name;
    std::uint64_t count = 0;
    std::vector<Property> properties;
    std::size_t line = 0;
};

// `bodyStart` is the offset of the first byte after the line end of "end_header". Nothing is
// trimmed there, because in a binary file that byte may already be part of a value that looks like
// a blank.
struct Header {
    Encoding encoding = Encoding::Ascii;
    std::vector<Element> elements;
    std::size_t bodyStart = 0;
    std::size_t bodyLine = 0;  // the line the body starts on, for text files
};

// How a step of the read ended: on, declined (the library reads the file),
// or failed with a text.
struct Status {
    // A Status made with no arguments means go on; `text` is filled only for Failed.
    enum Kind { Ok, Declined, Failed } kind = Ok;
    std::string text;
};

// For a file that may be in order but holds something this reader does not take. It carries no
// text, as the caller is told only that there is no scene.
Status Decline() {
    return Status{Status::Declined, {}};
}

// For a file that contradicts itself or ends too early. The text reaches the caller as it is, so
// it names the line or byte and ends as a sentence.
Status Fail(std::string text) {
    return Status{Status::Failed, std::move(text)};
}

// Used for the header and for text bodies, with lines counted from 1.
std::string LineText(std::size_t line) {
    return "line " + std::to_string(line) + ": ";
}

// Used for binary bodies, where lines mean nothing; the offset counts from 0 at the start of the
// file, header included.
std::string ByteText(std::size_t byte) {
    return "byte " + std::to_string(byte) + ": ";
}

// Cuts the text at 40 bytes, so that a body without blanks cannot put a word of any length into a
// failure's text.
std::string Quote(std::string_view text) {
    return "\"" + std::string(text.substr(0, 40)) + "\"";
}

// The carriage return counts as a blank, so a file with CR LF line ends leaves no stray character
// on the last word of a line. The newline is left out because lines are cut at it before they are
// split.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The next word of a line, moving `cursor` past it; empty at the line's end.
std::string_view NextWord(const char*& cursor, const char* end) {
    while (cursor != end && IsBlank(*cursor))
        ++cursor;
    const char* start = cursor;
    while (cursor != end && !IsBlank(*cursor))
        ++cursor;
    return {start, static_cast<std::size_t>(cursor - start)};
}

// The words are views into the line, and so into the file's bytes: they last as long as those do
// and are copied only where a name is kept.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    const char* cursor = line.data();
    const char* end = line.data() + line.size();
    for (std::string_view word = NextWord(cursor, end); !word.empty();
         word = NextWord(cursor, end)) {
        words.push_back(word);
    }
    return words;
}

// The number must fill the whole word: "12x", "-1", an empty word and a number beyond 64 bits are
// all refused. The caller must not use `value` after a false.
bool ParseCount(std::string_view text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// The names the library's reader gives a meaning to in a face element,
// beside its corners: a file that has them is left to it.
bool FaceNameForLibrary(std::string_view name) {
    static const char* const names[] = {"red",      "green",     "blue",          "alpha",
                                        "texcoord", "texnumber", "material_index"};
    for (const char* known : names) {
        if (name == known)
            return true;
    }
    return false;
}

// Several names share a role, such as "u", "s" and "texture_u". A file with two of them for the
// same role is caught by the bits in PlanVertices. A name with no role gives None, and its values
// are stepped over in the body without reaching the mesh.
Role VertexRole(std::string_view name) {
    struct Named {
        const char* name;
        Role role;
    };
    static const Named names[] = {
        {"x", Role::X},         {"y", Role::Y},         {"z", Role::Z},
        {"nx", Role::NX},       {"ny", Role::NY},       {"nz", Role::NZ},
        {"red", Role::Red},     {"green", Role::Green}, {"blue", Role::Blue},
        {"alpha", Role::Alpha}, {"u", Role::U},         {"v", Role::V},
        {"s", Role::U},         {"t", Role::V},         {"texture_u", Role::U},
        {"texture_v", Role::V},
    };
    for (const Named& named : names) {
        if (name == named.name)
            return named.role;
    }
    return Role::None;
}

// Vertex names whose meaning in the library's reader is not ours to guess.
bool VertexNameForLibrary(std::string_view name) {
    static const char* const names[] = {
        "r",  "g",  "b",         "normal_x",  "normal_y",      "normal_z",
        "tx", "ty", "texture_s", "texture_t", "material_index"};
    for (const char* known : names) {
        if (name == known)
            return true;
    }
    return false;
}

// Goes line by line to "end_header" and leaves in `header` the elements in file order with their
// properties. What it does not know is declined, not skipped, since a header only partly
// understood would put the body's values in the wrong places. On any status but Ok, `header` may
// be half filled and must not be used.
Status ParseHeader(std::string_view bytes, Header& header) {
    std::size_t position = 0;
    std::size_t line = 0;
    bool formatSeen = false;
    while (true) {
        const std::size_t newline = bytes.find('\n', position);
        ++line;
        // With no line end in the whole text, the bytes cannot be told to be a PLY at all, so they
        // are declined. Once the first line has proved to be "ply", the same lack means a file cut
        // short, which is a failure.
        if (newline == std::string_view::npos) {
            if (line == 1)
                return Decline();
            return Fail(LineText(line) + "the file ends inside the header, before \"end_header\".");
        }
        std::string_view text = bytes.substr(position, newline - position);
        position = newline + 1;
        const std::vector<std::string_view> words = Words(text);
        if (line == 1) {
            if (words.size() != 1 || words[0] != "ply")
                return Decline();
            continue;
        }
        if (words.empty())
            return Decline();
        const std::string_view keyword = words[0];
        if (keyword == "comment") {
            // Such a comment names a texture image, which the mesh made here would lose, so the
            // file is left to the library. Other comments are passed over.
            if (words.size() > 1 && words[1] == "TextureFile")
                return Decline();
        } else if (keyword == "obj_info") {
        } else if (keyword == "format") {
            // A second format line is declined too, as either one could be the one that describes
            // the body.
            if (words.size() != 3 || words[2] != "1.0" || formatSeen)
                return Decline();
            if (words[1] == "ascii") {
                header.encoding = Encoding::Ascii;
            } else if (words[1] == "binary_little_endian") {
                header.encoding = Encoding::LittleEndian;
            } else if (words[1] == "binary_big_endian") {
                header.encoding = Encoding::BigEndian;
            } else {
                return Decline();
            }
            formatSeen = true;
        } else if (keyword == "element") {
            if (words.size() != 3)
                return Decline();
            Element element;
            element.name = std::string(words[1]);
            element.line = line;
            // ParseCount reads an unsigned number, so a negative count fails here and later steps
            // need not look for one.
            if (!ParseCount(words[2], element.count)) {
                return Fail(LineText(line) + "the count of the element " + Quote(words[1]) + ", " +
                            Quote(words[2]) + ", is not a whole number.");
            }
            header.elements.push_back(std::move(element));
        } else if (keyword == "property") {
            // A property belongs to the element declared last, so there must be one for `back()`
            // to give.
            if (header.elements.empty()) {
                return Fail(LineText(line) + "a property comes before any element.");
            }
            Property property;
            // A list has five words, as in "property list uchar int vertex_indices", and a single
            // value three, as in "property float x"; any other number of words is declined.
            if (words.size() == 5 && words[1] == "list") {
                const std::optional<Scalar> countType = ScalarNamed(words[2]);
                const std::optional<Scalar> type = ScalarNamed(words[3]);
                if (!countType || !type || !IsInteger(*countType))
                    return Decline();
                property.list = true;
                property.countType = *countType;
                property.type = *type;
                property.name = std::string(words[4]);
            } else if (words.size() == 3) {
                const std::optional<Scalar> type = ScalarNamed(words[1]);
                if (!type)
                    return Decline();
                property.type = *type;
                property.name = std::string(words[2]);
            } else {
                return Decline();
            }
            // Order matters here: the body readers match values to properties by position alone.
            header.elements.back().properties.push_back(std::move(property));
        } else if (keyword == "end_header") {
            if (words.size() != 1)
                return Decline();
            if (!formatSeen)
                return Fail(LineText(line) + "the header names no format.");
            // `position` already stands behind the newline, so this is the first byte of the body,
            // or the size of the file when no body follows.
            header.bodyStart = position;
            header.bodyLine = line + 1;
            return Status{};
        } else {
            return Decline();
        }
    }
}

// The fewest bytes one instance of the element takes in the file.
std::uint64_t SmallestInstance(const Element& element, Encoding encoding) {
    // Elements of single values have just this size in a binary file. For a list only its count is
    // sure, since the list may be empty, so with lists this is a lower bound. For example three
    // floats and a uchar give 13 bytes, while a uchar count with int corners gives 1.
    std::uint64_t bytes = 0;
    for (const Property& property : element.properties) {
        // A text value is a digit and a space or line end at the least.
        bytes += encoding == Encoding::Ascii
                     ? 2
                     : SizeOf(property.list ? property.countType : property.type);
    }
    return bytes;
}

// A count the bytes left cannot hold is an error, found before anything is
// reserved for it.
Status CheckCounts(const Header& header, std::size_t size) {
    // A text file's last line may lack its line end.
    const std::uint64_t available =
        size - header.bodyStart + (header.encoding == Encoding::Ascii ? 1 : 0);
    // Adds up what the elements before this one need at the least, so that the counts are held
    // against the file together and not each against the whole of it.
    std::uint64_t needed = 0;
    for (const Element& element : header.elements) {
        // Zero for an element without properties. Dividing by it is not possible, so its count is
        // held against the number of bytes instead, which keeps the loops over its items in
        // proportion to the file.
        const std::uint64_t each = SmallestInstance(element, header.encoding);
        // The division stands in for `count * each > left`, whose product could overflow 64 bits
        // for a count near the limit. With 100 bytes available, 40 needed so far and 12 per
        // instance, (100 - 40) / 12 = 5, so a count of 6 is too many.
        const bool tooMany = each == 0
                                 ? element.count > available
                                 : element.count > (available - std::min(needed, available)) / each;
        // Corners are kept as 32-bit numbers. With vertex counts held to that range here, any
        // corner below the count can be cast to std::uint32_t without loss.
        if (element.count > std::numeric_limits<std::uint32_t>::max()) {
            return Fail(LineText(element.line) + "the header announces " +
                        std::to_string(element.count) + " of the element " + Quote(element.name) +
                        ", more than a mesh can hold.");
        }
        if (tooMany) {
            return Fail(LineText(element.line) + "the header announces " +
                        std::to_string(element.count) + " of the element " + Quote(element.name) +
                        ", more than the file's " + std::to_string(size) + " bytes can hold.");
        }
        // Cannot overflow: the check above has shown that the product fits into the bytes left.
        needed += element.count * each;
    }
    return Status{};
}

// Which vertex properties the mesh takes, and whether it can hold them.
struct VertexLayout {
    bool normals = false;
    bool colours = false;
    bool alpha = false;
    bool textureCoordinates = false;
};

// Writes the roles into the header's own properties, where TargetOf finds them later, and the
// groups found into `layout`. Each group (position, normal, colour, texture coordinate) must be
// whole or absent, because the mesh holds its components side by side in one array and has no way
// to say that one of them is missing.
Status PlanVertices(Element& vertex, VertexLayout& layout) {
    unsigned seen = 0;
    for (Property& property : vertex.properties) {
        // A list would give vertices of differing sizes, while the binary reader reaches vertex v
        // at v times a fixed stride.
        if (property.list || VertexNameForLibrary(property.name))
            return Decline();
        property.role = VertexRole(property.name);
        if (property.role == Role::None)
            continue;
        // One bit per role. A bit already set means that two properties would write to the same
        // component, as "u" and "s" both do.
        const unsigned bit = 1u << static_cast<unsigned>(property.role);
        if (seen & bit)
            return Decline();
        seen |= bit;
        const bool colour = property.role == Role::Red || property.role == Role::Green ||
                            property.role == Role::Blue || property.role == Role::Alpha;
        // Colours may be bytes, scaled from 0..255 to 0..1, or floats taken as they are. Other
        // integer types are declined, as no scale is set for them in TargetOf.
        if (colour && property.type != Scalar::UInt8 && IsInteger(property.type)) {
            return Decline();
        }
    }
    auto has = [&](Role role) { return (seen & (1u << static_cast<unsigned>(role))) != 0; };
    // Answers whether the group is acceptable, which it is when none or all of its roles are
    // there, and sets `present` only for all. With "nx" and "ny" alone the count is 2 of 3, so the
    // answer is false and the file is declined.
    auto all = [&](std::initializer_list<Role> roles, bool& present) {
        unsigned count = 0;
        for (Role role : roles)
            count += has(role) ? 1 : 0;
        present = count == roles.size();
        return count == 0 || present;
    };
    bool positions = false;
    // The one group that must be there: a vertex element without x, y and z gives no mesh.
    if (!all({Role::X, Role::Y, Role::Z}, positions) || !positions)
        return Decline();
    if (!all({Role::NX, Role::NY, Role::NZ}, layout.normals))
        return Decline();
    if (!all({Role::Red, Role::Green, Role::Blue}, layout.colours))
        return Decline();
    // Alpha is optional beside a colour, whose fourth component then stays at the 1 that
    // SizeArrays gave it. Alpha without a colour is declined.
    layout.alpha = has(Role::Alpha);
    if (layout.alpha && !layout.colours)
        return Decline();
    if (!all({Role::U, Role::V}, layout.textureCoordinates))
        return Decline();
    return Status{};
}

// Where the face element keeps its corners; declines a face element the
// mesh cannot hold.
Status PlanFaces(const Element& face, std::size_t& cornerProperty) {
    bool found = false;
    // Properties with other names are allowed and stepped over in the body; only the index of the
    // corner list is handed on. A second list of corners, or one of floats, is declined.
    // `cornerProperty` is set only when the list was found.
    for (std::size_t p = 0; p < face.properties.size(); ++p) {
        const Property& property = face.properties[p];
        if (property.name == "vertex_indices" || property.name == "vertex_index") {
            if (found || !property.list || !IsInteger(property.type))
                return Decline();
            found = true;
            cornerProperty = p;
        } else if (FaceNameForLibrary(property.name)) {
            return Decline();
        }
    }
    return found ? Status{} : Decline();
}

// Where a vertex property goes: an array, its component, the scale.
struct Target {
    CompactArray<float>* array = nullptr;
    std::size_t stride = 0;
    std::size_t component = 0;
    float scale = 1;  // uchar colours: 1/255 by division
};

// Turns a role into a place in the mesh. The component is the distance from the first role of its
// group, so this rests on the order of Role's members: Blue minus Red is 2, the third of four
// colour values. The address is that of the array and not of its data, so a target outlasts a
// resize.
Target TargetOf(const Property& property, CompactMesh& mesh) {
    Target target;
    const bool byte = property.type == Scalar::UInt8;
    switch (property.role) {
        case Role::X:
        case Role::Y:
        case Role::Z:
            target = {&mesh.positions, 3,
                      static_cast<std::size_t>(property.role) - static_cast<std::size_t>(Role::X)};
            break;
        case Role::NX:
        case Role::NY:
        case Role::NZ:
            target = {&mesh.normals, 3,
                      static_cast<std::size_t>(property.role) - static_cast<std::size_t>(Role::NX)};
            break;
        case Role::Red:
        case Role::Green:
        case Role::Blue:
        case Role::Alpha:
            // Alpha directly follows Blue in Role and so becomes component 3. `scale` is a
            // divisor: a byte of 51 becomes 51 / 255 = 0.2, while float colours are divided by
            // nothing.
            target = {&mesh.colours, 4,
                      static_cast<std::size_t>(property.role) - static_cast<std::size_t>(Role::Red),
                      byte ? 255.0f : 1.0f};
            break;
        case Role::U:
        case Role::V:
            target = {&mesh.textureCoordinates, 2,
                      static_cast<std::size_t>(property.role) - static_cast<std::size_t>(Role::U)};
            break;
        // The array stays null, by which both vertex readers know to step over the value.
        case Role::None:
            break;
    }
    return target;
}

// Copies through bytes because values in the body stand at any offset, and reading them through a
// cast pointer would need alignment. A type of one byte passes the swap loop without a step, so
// callers may hand on `swap` for any type.
template <class T>
T Load(const char* bytes, bool swap) {
    T value;
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, bytes, sizeof(T));
    if (swap) {
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(raw[i], raw[sizeof(T) - 1 - i]);
    }
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

// Looks at the first byte of a 16-bit 1: it is 1 on a little-endian host and 0 on a big-endian
// one.
bool HostIsBigEndian() {
    const std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

// A double holds each of these types exactly, 32-bit integers included, so any rounding is left to
// the cast in LoadFloat.
double LoadNumber(const char* bytes, Scalar type, bool swap) {
    switch (type) {
        case Scalar::Int8:
            return Load<std::int8_t>(bytes, swap);
        case Scalar::UInt8:
            return Load<std::uint8_t>(bytes, swap);
        case Scalar::Int16:
            return Load<std::int16_t>(bytes, swap);
        case Scalar::UInt16:
            return Load<std::uint16_t>(bytes, swap);
        case Scalar::Int32:
            return Load<std::int32_t>(bytes, swap);
        case Scalar::UInt32:
            return Load<std::uint32_t>(bytes, swap);
        case Scalar::Float32:
            return Load<float>(bytes, swap);
        case Scalar::Float64:
            return Load<double>(bytes, swap);
    }
    return 0;
}

// A vertex value as a float: floats as they are, doubles rounded once,
// integers converted.
float LoadFloat(const char* bytes, Scalar type, bool swap) {
    // A float32 takes no way through double, as PlyHoldsExactly compares the results by their
    // bits.
    if (type == Scalar::Float32)
        return Load<float>(bytes, swap);
    return static_cast<float>(LoadNumber(bytes, type, swap));
}

// An integer value (a count or a corner), or false for a float type.
std::int64_t LoadInteger(const char* bytes, Scalar type, bool swap) {
    // The 64-bit result holds the whole range of both signed and unsigned 32-bit values, so a
    // negative result means that the file holds a negative number and not an unsigned one that
    // wrapped. The float types give 0; counts and corners of those types were declined with the
    // header.
    switch (type) {
        case Scalar::Int8:
            return Load<std::int8_t>(bytes, swap);
        case Scalar::UInt8:
            return Load<std::uint8_t>(bytes, swap);
        case Scalar::Int16:
            return Load<std::int16_t>(bytes, swap);
        case Scalar::UInt16:
            return Load<std::uint16_t>(bytes, swap);
        case Scalar::Int32:
            return Load<std::int32_t>(bytes, swap);
        case Scalar::UInt32:
            return Load<std::uint32_t>(bytes, swap);
        default:
            return 0;
    }
}

// Writes "3 of 8" for messages. `item` counts from 1, so callers with an index from 0 add one
// first.
std::string Of(std::uint64_t item, std::uint64_t count) {
    return std::to_string(item) + " of " + std::to_string(count);
}

// `face` counts from 1 here, while `corner` is printed as the file numbers it, from 0: with 8
// vertices, corner 8 is the first that names none.
std::string CornerFault(std::int64_t corner, std::uint64_t face, std::uint64_t faces,
                        std::size_t vertices) {
    return "face " + Of(face, faces) + " names vertex " + std::to_string(corner) +
           ", but there are " + std::to_string(vertices) + ".";
}

// Records `count` faces of `corners` corners each, whose corners are the
// last ones of `mesh.indices`. Sizes are kept only from the first face of
// another size on (those before it then get theirs), so that a mesh of one
// face size, as most are, holds that size alone and never an array of it.
void AddFaces(CompactMesh& mesh, std::uint32_t corners, std::uint64_t count) {
    if (count == 0)
        return;
    // The corners must already be in `mesh.indices` when this is called; the difference tells
    // whether any faces came before. After a clear of indices and sizes it is 0 again, so a window
    // starts anew with each block.
    const std::size_t cornersBefore = mesh.indices.size() - corners * count;
    if (mesh.faceSizes.empty()) {
        if (cornersBefore == 0) {
            mesh.cornersPerFace = corners;  // the first faces
            return;
        }
        if (corners == mesh.cornersPerFace)
            return;
        // The first face of another size: the faces before it are all of `cornersPerFace`, so
        // their number follows from their corners. Two triangles and then a quad give 6 / 3 = 2
        // sizes of 3 here, and the line below adds the 4.
        mesh.faceSizes.assign(cornersBefore / mesh.cornersPerFace, mesh.cornersPerFace);
    }
    mesh.faceSizes.resize(mesh.faceSizes.size() + count, corners);
}

void AddFace(CompactMesh& mesh, std::uint32_t corners) {
    AddFaces(mesh, corners, 1);
}

// The cursor through the file's body. `position` never passes the end of `bytes`, so the
// differences taken from it do not wrap. `line` is the number of the line read last and has
// meaning for text files only; `swap` for binary ones only.
struct Body {
    std::string_view bytes;
    std::size_t position = 0;
    std::size_t line = 0;
    bool swap = false;
};

// A run of an element's items, read as one block: items `first` to
// `first + count` of the element's.
struct Items {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

// Whether the file holds all the vertices the header announces.
Status VerticesFit(const Body& body, const Element& vertex) {
    // Either binary encoding would do here. PlanVertices has declined lists in the vertex element,
    // so the smallest instance is the exact size of one vertex.
    const std::uint64_t stride = SmallestInstance(vertex, Encoding::LittleEndian);
    const std::size_t left = body.bytes.size() - body.position;
    // CheckCounts counted lists before the vertices as empty, so they may have used up bytes it
    // took to be free; this looks again from where the vertices really start. With 50 bytes left,
    // a stride of 12 and 5 vertices, 50 / 12 = 4 are whole, and the file ends inside vertex 5 of
    // 5, which begins 48 bytes on.
    if (stride != 0 && vertex.count > left / stride) {
        const std::uint64_t whole = left / stride;
        return Fail(ByteText(body.position + whole * stride) + "the file ends inside vertex " +
                    Of(whole + 1, vertex.count) + ".");
    }
    return Status{};
}

// Reads a block of vertices, which VerticesFit found in the file, into the
// arrays of `into` from its vertex `at` on.
void ReadBinaryVertices(Body& body, const Element& vertex, Items items, CompactMesh& into,
                        std::uint64_t at) {
    const std::uint64_t stride = SmallestInstance(vertex, Encoding::LittleEndian);
    if (items.count == 0)
        return;  // the arrays may be empty, with no data to point into
    // A property resolved once for the block: its offset in the file's record, and the place its
    // value takes for the block's first vertex. The pointers go into the arrays themselves, so the
    // arrays must not be resized while the slots are in use.
    struct Slot {
        std::size_t offset;
        Scalar type;
        float* out;
        std::size_t stride;
        float scale;
    };
    std::vector<Slot> slots;
    std::size_t offset = 0;
    for (const Property& property : vertex.properties) {
        const Target target = TargetOf(property, into);
        if (target.array != nullptr) {
            slots.push_back(Slot{offset, property.type,
                                 target.array->data() + at * target.stride + target.component,
                                 target.stride, target.scale});
        }
        // Counted for properties without a target too, as their bytes stand in the record all the
        // same.
        offset += SizeOf(property.type);
    }
    const char* data = body.bytes.data() + body.position;
    bool floats = true;
    // Only properties that go to the mesh have slots, so an unused integer property does not keep
    // a file from the faster loop. That loop can leave out the scale, since only byte colours have
    // one other than 1.
    for (const Slot& slot : slots)
        floats = floats && slot.type == Scalar::Float32;
    if (floats) {
        // The common file, floats alone: no conversion to choose per value.
        for (std::uint64_t v = 0; v < items.count; ++v) {
            const char* record = data + v * stride;
            for (const Slot& slot : slots) {
                slot.out[v * slot.stride] = Load<float>(record + slot.offset, body.swap);
            }
        }
    } else {
        for (std::uint64_t v = 0; v < items.count; ++v) {
            const char* record = data + v * stride;
            for (const Slot& slot : slots) {
                const float value = LoadFloat(record + slot.offset, slot.type, body.swap);
                slot.out[v * slot.stride] = slot.scale == 1.0f ? value : value / slot.scale;
            }
        }
    }
    // Moves past the whole block at once; the next block starts at this position.
    body.position += items.count * stride;
}

Status EndsInside(const Body& body, const char* what, std::uint64_t item, std::uint64_t count);

// Faces with a count of one byte, each of `length` corners, one after the
// other from the body's position: up to `faces` of them, as many as come
// before one of another length, a corner that names no vertex, or the end
// of the bytes, which the caller then reads face by face. Each face is one
// step of a loop with no call; says how many there were.
template <class Index>
std::uint64_t ReadUniformFaces(Body& body, std::uint8_t length, std::uint64_t faces,
                               std::uint64_t vertices, CompactMesh& mesh) {
    // The count byte and the corners: a triangle of 32-bit corners takes 1 + 3 * 4 = 13 bytes.
    // `length` is never 0 here, as the caller looks at the byte first.
    const std::size_t record = 1 + std::size_t(length) * sizeof(Index);
    // Whole records only, so the loop below needs no check for the end of the bytes. With 40 bytes
    // left and 13 per record, at most 3 faces are tried.
    const std::uint64_t fit =
        std::min<std::uint64_t>(faces, (body.bytes.size() - body.position) / record);
    const std::size_t before = mesh.indices.size();
    // Makes room for all faces that could follow, so that the loop writes through a plain pointer;
    // what was not used is cut off after it.
    mesh.indices.resize(before + static_cast<std::size_t>(fit) * length);
    std::uint32_t* out = mesh.indices.data() + before;
    const char* at = body.bytes.data() + body.position;
    std::uint64_t done = 0;
    for (; done < fit; ++done, at += record, out += length) {
        if (static_cast<std::uint8_t>(at[0]) != length)
            break;
        bool inside = true;
        for (std::uint8_t c = 0; c < length; ++c) {
            const std::int64_t index = Load<Index>(at + 1 + c * sizeof(Index), body.swap);
            // Gathers the answer for the whole face without leaving the loop. A corner outside is
            // still written, but the face is then not counted in `done`, and the resize below
            // drops it.
            inside = inside && index >= 0 && static_cast<std::uint64_t>(index) < vertices;
            out[c] = static_cast<std::uint32_t>(index);
        }
        if (!inside)
            break;
    }
    mesh.indices.resize(before + static_cast<std::size_t>(done) * length);
    AddFaces(mesh, length, done);
    // Stops exactly at the first face not taken. The caller reads that face again with full checks
    // and finds out what is wrong with it, if anything.
    body.position += static_cast<std::size_t>(done) * record;
    return done;
}

// The faces of a face element that holds its corners alone, as most files
// do: one tight loop per index type.
template <class Index>
Status ReadBinaryCorners(Body& body, const Element& face, Items items, std::uint64_t vertices,
                         CompactMesh& mesh) {
    const Property& list = face.properties[0];
    const std::size_t countSize = SizeOf(list.countType);
    const char* data = body.bytes.data();
    const std::size_t size = body.bytes.size();
    const std::uint64_t end = items.first + items.count;
    for (std::uint64_t f = items.first; f < end; ++f) {
        // The run is guessed from the count byte at hand. For faces of 3, 3, 4 and 3 corners the
        // first call takes two, the code below reads the quad alone, and the next round takes the
        // last one. A zero is kept out, as it has to reach the decline below.
        if (list.countType == Scalar::UInt8 && body.position < size && data[body.position] != 0) {
            // `f` now names the first face not read. If any are left, that one is read below, and
            // the loop's own increment then counts it.
            f += ReadUniformFaces<Index>(body, static_cast<std::uint8_t>(data[body.position]),
                                         end - f, vertices, mesh);
            if (f == end)
                break;
        }
        if (size - body.position < countSize)
            return EndsInside(body, "face", f, face.count);
        const std::int64_t length = LoadInteger(data + body.position, list.countType, body.swap);
        if (length <= 0) {
            if (length == 0)
                return Decline();  // the library keeps or drops it in its way
            return Fail(ByteText(body.position) + "the list " + Quote(list.name) + " of face " +
                        Of(f + 1, face.count) + " has " + std::to_string(length) + " items.");
        }
        // Divides the bytes left instead of multiplying the length, so a huge count cannot
        // overflow. It also comes before any corner is read, so the loop below stays inside the
        // bytes.
        if (static_cast<std::uint64_t>(length) >
            (size - body.position - countSize) / sizeof(Index)) {
            return EndsInside(body, "face", f, face.count);
        }
        body.position += countSize;
        const char* corner = data + body.position;
        for (std::int64_t c = 0; c < length; ++c, corner += sizeof(Index)) {
            const std::int64_t index = Load<Index>(corner, body.swap);
            if (index < 0 || static_cast<std::uint64_t>(index) >= vertices) {
                // The byte told is that of the corner itself and not of its face. The position
                // need not be moved on, since the read ends here.
                return Fail(ByteText(static_cast<std::size_t>(corner - data)) +
                            CornerFault(index, f + 1, face.count, vertices));
            }
            mesh.indices.push_back(static_cast<std::uint32_t>(index));
        }
        AddFace(mesh, static_cast<std::uint32_t>(length));
        body.position += static_cast<std::size_t>(length) * sizeof(Index);
    }
    return Status{};
}

Status ReadBinaryCorners(Body& body, const Element& face, Items items, std::uint64_t vertices,
                         CompactMesh& mesh) {
    // Chooses the index type once per block, so that the loops hold no switch. PlanFaces has let
    // only integer types through, which leaves UInt32 for the default.
    switch (face.properties[0].type) {
        case Scalar::Int8:
            return ReadBinaryCorners<std::int8_t>(body, face, items, vertices, mesh);
        case Scalar::UInt8:
            return ReadBinaryCorners<std::uint8_t>(body, face, items, vertices, mesh);
        case Scalar::Int16:
            return ReadBinaryCorners<std::int16_t>(body, face, items, vertices, mesh);
        case Scalar::UInt16:
            return ReadBinaryCorners<std::uint16_t>(body, face, items, vertices, mesh);
        case Scalar::Int32:
            return ReadBinaryCorners<std::int32_t>(body, face, items, vertices, mesh);
        default:
            return ReadBinaryCorners<std::uint32_t>(body, face, items, vertices, mesh);
    }
}

// `item` counts from 0 and is told from 1. The position is left where the value, list or face that
// does not fit begins, and that is the byte named.
Status EndsInside(const Body& body, const char* what, std::uint64_t item, std::uint64_t count) {
    return Fail(ByteText(body.position) + "the file ends inside " + what + " " +
                Of(item + 1, count) + ".");
}

// Reads a block of faces, or skips one of an element of no use, of a binary
// file; the faces' corners name `vertices` vertices.
Status ReadBinaryElement(Body& body, const Element& element, const std::size_t* cornerProperty,
                         Items items, std::uint64_t vertices, CompactMesh& mesh) {
    // A null `cornerProperty` marks an element that is only passed over. A face element of one
    // property must hold the corners in it, since PlanFaces found them there.
    if (cornerProperty != nullptr && element.properties.size() == 1) {
        return ReadBinaryCorners(body, element, items, vertices, mesh);
    }
    const char* what = cornerProperty != nullptr ? "face" : "element";
    for (std::uint64_t item = items.first; item < items.first + items.count; ++item) {
        // Lists make the items differ in size, so the way to the next item leads through each
        // property in turn.
        for (std::size_t p = 0; p < element.properties.size(); ++p) {
            const Property& property = element.properties[p];
            const std::size_t left = body.bytes.size() - body.position;
            const char* at = body.bytes.data() + body.position;
            if (!property.list) {
                if (left < SizeOf(property.type))
                    return EndsInside(body, what, item, element.count);
                body.position += SizeOf(property.type);
                continue;
            }
            const std::size_t countSize = SizeOf(property.countType);
            if (left < countSize)
                return EndsInside(body, what, item, element.count);
            const std::int64_t length = LoadInteger(at, property.countType, body.swap);
            if (length < 0) {
                return Fail(ByteText(body.position) + "the list " + Quote(property.name) + " of " +
                            what + " " + Of(item + 1, element.count) + " has " +
                            std::to_string(length) + " items.");
            }
            const std::size_t size = SizeOf(property.type);
            // `left` still includes the count, which has been looked at but not passed, so its
            // size is taken off first. Without this check a list to be skipped could carry the
            // position beyond the end.
            if (static_cast<std::uint64_t>(length) > (left - countSize) / size) {
                return EndsInside(body, what, item, element.count);
            }
            body.position += countSize;
            // An unwanted list is passed in one step, an empty one included; only an empty list of
            // corners leads to a decline.
            if (cornerProperty == nullptr || p != *cornerProperty) {
                body.position += static_cast<std::size_t>(length) * size;
                continue;
            }
            if (length == 0)
                return Decline();  // the library keeps or drops it in its way
            const char* corner = body.bytes.data() + body.position;
            for (std::int64_t c = 0; c < length; ++c, corner += size) {
                const std::int64_t index = LoadInteger(corner, property.type, body.swap);
                if (index < 0 || static_cast<std::uint64_t>(index) >= vertices) {
                    return Fail(ByteText(static_cast<std::size_t>(corner - body.bytes.data())) +
                                CornerFault(index, item + 1, element.count, vertices));
                }
                mesh.indices.push_back(static_cast<std::uint32_t>(index));
            }
            // Comes after all corners of the face have been appended, as AddFaces works back from
            // the end of the indices.
            AddFace(mesh, static_cast<std::uint32_t>(length));
            body.position += static_cast<std::size_t>(length) * size;
        }
    }
    return Status{};
}

// The next line of a text body that is not blank, without its line end;
// false at the end of the file.
bool NextLine(Body& body, std::string_view& line) {
    // The last line may end with the file instead of a newline; it is handed out like the others,
    // and the position then stands at the end.
    while (body.position < body.bytes.size()) {
        const std::size_t newline = body.bytes.find('\n', body.position);
        const std::size_t end = newline == std::string_view::npos ? body.bytes.size() : newline;
        line = body.bytes.substr(body.position, end - body.position);
        body.position = newline == std::string_view::npos ? body.bytes.size() : newline + 1;
        // Blank lines are counted although they are skipped, so the numbers in messages are those
        // of the file.
        ++body.line;
        for (char c : line) {
            if (!IsBlank(c))
                return true;
        }
    }
    return false;
}

bool ParseFloat(std::string_view word, Scalar type, float& value) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // Neither form of from_chars takes a leading plus, so it is stepped over by hand.
    if (first != last && *first == '+')
        ++first;
    // A property of an integer type must be written as a whole number: "1.5" leaves characters
    // over and is refused.
    if (IsInteger(type)) {
        std::int64_t integer = 0;
        const auto result = std::from_chars(first, last, integer);
        if (result.ec != std::errc() || result.ptr != last)
            return false;
        value = static_cast<float>(integer);
        return true;
    }
    // Parsed as a double and then narrowed, the same two steps LoadFloat takes for a double in a
    // binary file.
    if (type == Scalar::Float64) {
        double wide = 0;
        const auto result = fast_float::from_chars(first, last, wide);
        if (result.ec != std::errc() || result.ptr != last)
            return false;
        value = static_cast<float>(wide);
        return true;
    }
    const auto result = fast_float::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

// The next word of a line as a number of type `T` (a float32, or an int64),
// parsed where it stands, as ParseFloat and ParseInteger parse a word: true
// with `cursor` past it; false with `cursor` where it was when the line has
// no word left or the word is no such number, for the word-by-word reading
// to say what is wrong. The common file's numbers are read so, each looked
// at once rather than found as a word first.
template <class T>
bool NextNumber(const char*& cursor, const char* end, T& value) {
    // Works on a copy of the cursor, so a false leaves the line as it was. `value` may be written
    // even then: "3x" parses as 3 before the letter is seen, so a caller must not use it after a
    // false.
    const char* at = cursor;
    while (at != end && IsBlank(*at))
        ++at;
    if (at != end && *at == '+')
        ++at;
    const char* after = nullptr;
    if constexpr (std::is_same_v<T, float>) {
        const auto result = fast_float::from_chars(at, end, value);
        after = result.ec == std::errc() ? result.ptr : nullptr;
    } else {
        const auto result = std::from_chars(at, end, value);
        after = result.ec == std::errc() ? result.ptr : nullptr;
    }
    // The number has to end where the word does, at a blank or at the end of the line; otherwise
    // "1.5" read as an integer would give 1 and leave ".5" as the next value.
    if (after == nullptr || (after != end && !IsBlank(*after)))
        return false;
    cursor = after;
    return true;
}

// Allows the full 64 bits; whether the value suits the type the header declares is for FitsType to
// say.
bool ParseInteger(std::string_view word, std::int64_t& value) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

// Holds numbers of a text file to the type the header gives them, which in a binary file the bytes
// do by themselves. A list with a uchar count, for example, cannot have a length of 300.
bool FitsType(std::int64_t value, Scalar type) {
    switch (type) {
        case Scalar::Int8:
            return value >= -128 && value <= 127;
        case Scalar::UInt8:
            return value >= 0 && value <= 255;
        case Scalar::Int16:
            return value >= -32768 && value <= 32767;
        case Scalar::UInt16:
            return value >= 0 && value <= 65535;
        case Scalar::Int32:
            return value >= std::numeric_limits<std::int32_t>::min() &&
                   value <= std::numeric_limits<std::int32_t>::max();
        case Scalar::UInt32:
            return value >= 0 && value <= std::numeric_limits<std::uint32_t>::max();
        default:
            return true;
    }
}

std::string EndsBefore(const Body& body, const char* what, std::uint64_t item,
                       std::uint64_t count) {
    // The lines have run out, so the missing item would have stood on the line after the last one
    // read.
    return LineText(body.line + 1) + "the file ends before " + what + " " + Of(item + 1, count) +
           ".";
}

// Reads a block of vertices into the arrays of `into` from its vertex `at` on.
Status ReadTextVertices(Body& body, const Element& vertex, Items items, CompactMesh& into,
                        std::uint64_t at) {
    // Resolved once per block, one per property and at the same index, with an empty target for a
    // property of no use.
    std::vector<Target> targets;
    for (const Property& property : vertex.properties)
        targets.push_back(TargetOf(property, into));
    std::string_view line;
    for (std::uint64_t v = items.first; v < items.first + items.count; ++v) {
        if (!NextLine(body, line))
            return Fail(EndsBefore(body, "vertex", v, vertex.count));
        const char* cursor = line.data();
        const char* end = line.data() + line.size();
        for (std::size_t p = 0; p < vertex.properties.size(); ++p) {
            const Property& property = vertex.properties[p];
            const Target& fast = targets[p];
            float number = 0;
            // The short way for float32 values. A false from NextNumber leaves the cursor in
            // place, so the code below meets the same word again and either parses it or says what
            // is wrong. Integers and doubles go the longer way.
            if (fast.array != nullptr && property.type == Scalar::Float32 &&
                NextNumber(cursor, end, number)) {
                (*fast.array)[(at + v - items.first) * fast.stride + fast.component] =
                    fast.scale == 1.0f ? number : number / fast.scale;
                continue;
            }
            const std::string_view word = NextWord(cursor, end);
            if (word.empty()) {
                return Fail(LineText(body.line) + "vertex " + Of(v + 1, vertex.count) +
                            " ends before its property " + Quote(property.name) + ".");
            }
            const Target& target = targets[p];
            // The word has been consumed but is not parsed, so an unused property may hold text
            // that is no number.
            if (target.array == nullptr)
                continue;
            float value = 0;
            if (!ParseFloat(word, property.type, value)) {
                return Fail(LineText(body.line) + Quote(word) + " is not a number of the type " +
                            "the property " + Quote(property.name) + " has.");
            }
            (*target.array)[(at + v - items.first) * target.stride + target.component] =
                target.scale == 1.0f ? value : value / target.scale;
        }
        if (!NextWord(cursor, end).empty())
            return Decline();  // more values than properties
    }
    return Status{};
}

// Reads a block of faces, or skips one of an element of no use, of a text
// file; the faces' corners name `vertices` vertices.
Status ReadTextElement(Body& body, const Element& element, const std::size_t* cornerProperty,
                       Items items, std::uint64_t vertices, CompactMesh& mesh) {
    std::string_view line;
    const std::uint64_t last = items.first + items.count;
    // The values of such an element are not looked at. Only the number of lines counts, so that
    // the next element starts on the right one.
    if (cornerProperty == nullptr) {
        // One instance a line, as the library reads them too.
        for (std::uint64_t item = items.first; item < last; ++item) {
            if (!NextLine(body, line))
                return Fail(EndsBefore(body, "element", item, element.count));
        }
        return Status{};
    }
    for (std::uint64_t face = items.first; face < last; ++face) {
        if (!NextLine(body, line))
            return Fail(EndsBefore(body, "face", face, element.count));
        const char* cursor = line.data();
        const char* end = line.data() + line.size();
        for (std::size_t p = 0; p < element.properties.size(); ++p) {
            const Property& property = element.properties[p];
            if (!property.list) {
                // A single value in a face is never the corners, so it needs only to be there.
                if (NextWord(cursor, end).empty()) {
                    return Fail(LineText(body.line) + "face " + Of(face + 1, element.count) +
                                " ends before its property " + Quote(property.name) + ".");
                }
                continue;
            }
            // The word where a number stands, for a failure's text.
            const auto wordFrom = [&](const char* start) { return NextWord(start, end); };
            // Kept because both ways of reading move the cursor past the word, while the message
            // wants to quote it.
            const char* start = cursor;
            std::int64_t length = 0;
            const bool read =
                NextNumber(cursor, end, length) || ParseInteger(NextWord(cursor, end), length);
            // The length is not used to reserve anything. A list that promises more items than its
            // line holds ends in the loop below, at the first missing word.
            if (!read || !FitsType(length, property.countType) || length < 0) {
                return Fail(LineText(body.line) + "the length of the list " + Quote(property.name) +
                            " of face " + Of(face + 1, element.count) + ", " +
                            Quote(wordFrom(start)) + ", is not a count.");
            }
            if (p == *cornerProperty && length == 0)
                return Decline();
            for (std::int64_t i = 0; i < length; ++i) {
                if (p == *cornerProperty) {
                    const char* at = cursor;
                    std::int64_t index = 0;
                    // On a false the cursor has not moved, and the code after this block reads the
                    // same word again; that is where a missing or misspelt corner gets its
                    // message.
                    if (NextNumber(cursor, end, index)) {
                        if (!FitsType(index, property.type)) {
                            return Fail(LineText(body.line) + Quote(wordFrom(at)) + " in face " +
                                        Of(face + 1, element.count) + " is not a vertex number.");
                        }
                        if (index < 0 || static_cast<std::uint64_t>(index) >= vertices) {
                            return Fail(LineText(body.line) +
                                        CornerFault(index, face + 1, element.count, vertices));
                        }
                        mesh.indices.push_back(static_cast<std::uint32_t>(index));
                        continue;
                    }
                }
                const std::string_view word = NextWord(cursor, end);
                if (word.empty()) {
                    return Fail(LineText(body.line) + "face " + Of(face + 1, element.count) +
                                " ends inside its property " + Quote(property.name) + ".");
                }
                // Items of other lists are counted but not parsed, whatever they hold.
                if (p != *cornerProperty)
                    continue;
                std::int64_t index = 0;
                if (!ParseInteger(word, index) || !FitsType(index, property.type)) {
                    return Fail(LineText(body.line) + Quote(word) + " in face " +
                                Of(face + 1, element.count) + " is not a vertex number.");
                }
                if (index < 0 || static_cast<std::uint64_t>(index) >= vertices) {
                    return Fail(LineText(body.line) +
                                CornerFault(index, face + 1, element.count, vertices));
                }
                mesh.indices.push_back(static_cast<std::uint32_t>(index));
            }
            // Called after the loop, when `length` corners of this face are in the indices.
            if (p == *cornerProperty)
                AddFace(mesh, static_cast<std::uint32_t>(length));
        }
        if (!NextWord(cursor, end).empty())
            return Decline();  // more values than properties
    }
    return Status{};
}

// For a status other than Ok. An empty optional is the decline, which the caller can tell both
// from a failure and from a scene.
Expected<std::optional<CompactScene>> Outcome(const Status& status) {
    if (status.kind == Status::Failed)
        return Failure{status.text};
    return std::optional<CompactScene>();
}

// What the header says the read takes: the vertex and face elements, and
// how the mesh holds them.
struct Plan {
    // `vertex` and `face` point into this header's elements, so a Plan is passed by reference: in
    // a copy they would still point at the elements of the first one.
    Header header;
    const Element* vertex = nullptr;
    const Element* face = nullptr;
    VertexLayout layout;
    std::size_t cornerProperty = 0;
};

// Declines come before the check of the counts, so a file that is to be left to the library is not
// failed for its counts first. The pointers are taken once the header is complete, as adding
// elements could still move them. Elements of other names, such as "edge", are neither refused
// here nor kept; their items are passed over in the body.
Status PlanRead(const ReadSource& source, Plan& plan) {
    Status status = ParseHeader(source.bytes, plan.header);
    if (status.kind != Status::Ok)
        return status;
    Element* vertex = nullptr;
    Element* face = nullptr;
    for (Element& element : plan.header.elements) {
        if (element.name == "vertex") {
            if (vertex != nullptr)
                return Decline();
            vertex = &element;
        } else if (element.name == "face") {
            if (face != nullptr)
                return Decline();
            face = &element;
        } else if (element.name == "tristrips" || element.name == "material" ||
                   element.name == "range_grid") {
            return Decline();
        }
    }
    if (vertex == nullptr)
        return Decline();
    status = PlanVertices(*vertex, plan.layout);
    if (status.kind == Status::Ok && face != nullptr)
        status = PlanFaces(*face, plan.cornerProperty);
    if (status.kind == Status::Ok)
        status = CheckCounts(plan.header, source.bytes.size());
    // Set whatever the status is; callers use the plan only after Ok. `face` may stay null, and
    // the mesh then has vertices and no faces.
    plan.vertex = vertex;
    plan.face = face;
    return status;
}

// Items a block holds: enough to read in one go, few enough that a block
// of a comparison's window stays small (a few MB).
constexpr std::uint64_t kBlockItems = std::uint64_t(1) << 16;

// Reads the body a block at a time: vertices into `into` from vertex `at`
// of the block on (its first item, or 0 with `window`), faces appended to
// it; `blockRead(element, items)` after each block, which may stop the
// read by saying false (a declined read).
template <class BlockRead>
Status ReadBody(const ReadSource& source, const Plan& plan, CompactMesh& into, bool window,
                BlockRead blockRead) {
    const Header& header = plan.header;
    Body body;
    body.bytes = source.bytes;
    body.position = header.bodyStart;
    // NextLine adds one before it hands out a line, so the count starts one short: with a header
    // of 10 lines the first body line is told as 11.
    body.line = header.bodyLine - 1;
    // Swaps when the file's order and the host's differ: a big-endian file on a little-endian
    // host, or the reverse.
    body.swap = header.encoding != Encoding::Ascii &&
                (header.encoding == Encoding::BigEndian) != HostIsBigEndian();
    const bool text = header.encoding == Encoding::Ascii;
    // Known from the header, so corners can be checked even where the faces stand before the
    // vertices in the file.
    const std::uint64_t vertices = plan.vertex->count;
    for (const Element& element : header.elements) {
        // Compared by address, since the plan points at these very elements.
        const bool isVertex = &element == plan.vertex;
        const std::size_t* corners = &element == plan.face ? &plan.cornerProperty : nullptr;
        if (isVertex && !text) {
            // Asked once, before the first block. ReadBinaryVertices makes no check of its own and
            // relies on this one.
            if (Status fits = VerticesFit(body, element); fits.kind != Status::Ok)
                return fits;
        }
        for (std::uint64_t first = 0; first < element.count; first += kBlockItems) {
            // The last block takes what is left: 150000 items are read as 65536, 65536 and 18928.
            const Items items{first, std::min(kBlockItems, element.count - first)};
            // In a whole read a block lands at its own place in the arrays; in a window each block
            // overwrites the one before it.
            const std::uint64_t at = window ? 0 : first;
            Status status;
            if (isVertex && text) {
                status = ReadTextVertices(body, element, items, into, at);
            } else if (isVertex) {
                ReadBinaryVertices(body, element, items, into, at);
            } else if (text) {
                status = ReadTextElement(body, element, corners, items, vertices, into);
            } else {
                status = ReadBinaryElement(body, element, corners, items, vertices, into);
            }
            if (status.kind != Status::Ok)
                return status;
            if (!blockRead(element, items))
                return Decline();
            // Comes after `blockRead`, when the bytes up to here have been read and used and are
            // not needed again in this pass.
            source.Release(body.position);
        }
    }
    return Status{};
}

// A mesh's arrays for `vertices` vertices of the plan's layout.
void SizeArrays(const VertexLayout& layout, std::size_t vertices, CompactMesh& mesh) {
    mesh.positions.resize(vertices * 3);
    if (layout.normals)
        mesh.normals.resize(vertices * 3);
    // Filled with 1 so that a file without alpha gives opaque colours. A window keeps these ones
    // from block to block, because without an alpha property nothing writes to them.
    if (layout.colours)
        mesh.colours.assign(vertices * 4, 1.0f);
    if (layout.textureCoordinates)
        mesh.textureCoordinates.resize(vertices * 2);
}

// Whether `window[0, count * width)` holds `expected[first * width, ...)`
// bit for bit.
bool SameSpan(const CompactArray<float>& window, const CompactArray<float>& expected,
              std::uint64_t first, std::uint64_t count, std::size_t width) {
    // An empty window means that the file lacks these values. The caller has already found
    // `expected` to lack them too, so there is nothing to compare.
    if (count == 0 || window.empty())
        return true;
    // Compares bytes and not numbers: 0 and -0 differ here, while a NaN equals another of the same
    // bits.
    return std::memcmp(window.data(), expected.data() + first * width,
                       count * width * sizeof(float)) == 0;
}

}  // namespace

Expected<std::optional<CompactScene>> ReadPly(const ReadSource& source) {
    Plan plan;
    if (Status status = PlanRead(source, plan); status.kind != Status::Ok)
        return Outcome(status);

    CompactScene scene;
    scene.meshes.emplace_back();
    CompactMesh& mesh = scene.meshes.back();
    // The arrays get their full size before the body is read, as the vertex readers write by index
    // and do not append.
    SizeArrays(plan.layout, static_cast<std::size_t>(plan.vertex->count), mesh);
    // Room for triangles, a guess that larger faces outgrow. The count has passed CheckCounts, so
    // the reserve stays in proportion to the file's size.
    if (plan.face != nullptr)
        mesh.indices.reserve(static_cast<std::size_t>(plan.face->count) * 3);
    const Status status =
        ReadBody(source, plan, mesh, false, [](const Element&, const Items&) { return true; });
    if (status.kind != Status::Ok)
        return Outcome(status);
    // The scene always has this shape: one mesh, one material with its default values, and one
    // node that holds the mesh.
    scene.materials.emplace_back();
    scene.nodes.emplace_back();
    scene.nodes[0].meshes.push_back(0);
    return std::optional<CompactScene>(std::move(scene));
}

// Reads the body through a window of at most kBlockItems vertices and compares block by block, so
// memory does not grow with the number of vertices. A declined or failed file and a difference all
// end as false, and no text is kept.
bool PlyHoldsExactly(const ReadSource& source, const CompactScene& expected) {
    if (!PlacedOnceAsItIs(expected))
        return false;
    const CompactMesh& mesh = expected.meshes[0];
    Plan plan;
    if (PlanRead(source, plan).kind != Status::Ok)
        return false;
    const std::uint64_t faces = plan.face != nullptr ? plan.face->count : 0;
    const std::uint64_t vertices = plan.vertex->count;
    // The arrays a read makes: of every vertex where the file has them.
    const auto sized = [&](bool present, const CompactArray<float>& array, std::size_t width) {
        return array.size() == (present ? vertices * width : 0);
    };
    // Settled from the header alone, before any of the body is read. The checks on the arrays'
    // sizes also keep SameSpan within `mesh`, since each array then covers all vertices of the
    // file.
    if (vertices != mesh.VertexCount() || faces != mesh.FaceCount() ||
        !sized(plan.layout.normals, mesh.normals, 3) ||
        !sized(plan.layout.colours, mesh.colours, 4) ||
        !sized(plan.layout.textureCoordinates, mesh.textureCoordinates, 2)) {
        return false;
    }
    CompactMesh window;
    SizeArrays(plan.layout, static_cast<std::size_t>(std::min(kBlockItems, plan.vertex->count)),
               window);
    // Carried from block to block, because faces of differing sizes leave no fixed place where a
    // block's corners begin.
    std::size_t corner = 0;  // the first corner of the block's faces in `mesh`
    const auto compareBlock = [&](const Element& element, const Items& items) {
        if (&element == plan.vertex) {
            return SameSpan(window.positions, mesh.positions, items.first, items.count, 3) &&
                   SameSpan(window.normals, mesh.normals, items.first, items.count, 3) &&
                   SameSpan(window.colours, mesh.colours, items.first, items.count, 4) &&
                   SameSpan(window.textureCoordinates, mesh.textureCoordinates, items.first,
                            items.count, 2);
        }
        if (&element != plan.face)
            return true;
        // The sizes are compared as well as the corners: two triangles and a quad followed by a
        // pair can list the same six corners. Either side may hold one common size or one per
        // face, so each face's size is worked out on both sides.
        for (std::uint64_t f = 0; f < items.count; ++f) {
            const std::uint32_t size =
                mesh.faceSizes.empty() ? mesh.cornersPerFace : mesh.faceSizes[items.first + f];
            if ((window.faceSizes.empty() ? window.cornersPerFace : window.faceSizes[f]) != size)
                return false;
        }
        const std::size_t corners = window.indices.size();
        // Checked first so that memcmp does not read past the end of the expected corners.
        if (corners > mesh.indices.size() - corner ||
            (corners != 0 && std::memcmp(window.indices.data(), mesh.indices.data() + corner,
                                         corners * sizeof(std::uint32_t)) != 0)) {
            return false;
        }
        corner += corners;
        // Both must be emptied, since the readers append faces. With no corners left, AddFaces
        // takes the next block's first size as the common one again.
        window.indices.clear();
        window.faceSizes.clear();
        return true;
    };
    // The corners are compared in number once more at the end, so corners in `mesh` that no face
    // of the file accounts for give false, also when the file has no face element.
    return ReadBody(source, plan, window, true, compareBlock).kind == Status::Ok &&
           corner == mesh.indices.size();
}

}  // namespace TavoHost
