#pragma once

// The glTF reader's view of the JSON document: checked look-ups that end the
// read with a failure (or a decline) the moment the document does not hold
// what the reader needs. Private to the glTF reader's files.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace TavoHost {
namespace Gltf {

using Json = nlohmann::json;

// Ends a read with the failure's text; caught where the read starts.
struct ReadFailure {
    std::string text;
};
// Ends a read by leaving the file to the file-format library.
struct ReadDeclined {};

[[noreturn]] inline void Fail(std::string text) {
    throw ReadFailure{std::move(text)};
}
[[noreturn]] inline void Decline() {
    throw ReadDeclined{};
}

// "accessors[3]"
inline std::string Where(const std::string& array, std::uint64_t index) {
    return array + "[" + std::to_string(index) + "]";
}

// The member `key` of `object`, or null when there is none.
inline const Json* Member(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

inline std::uint64_t Unsigned(const Json& value, const std::string& where) {
    if (!value.is_number_unsigned()) {
        if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
            return std::uint64_t(value.get<std::int64_t>());
        }
        Fail(where + " is not a whole number of 0 or more.");
    }
    return value.get<std::uint64_t>();
}

inline std::uint64_t UnsignedMember(const Json& object, const char* key, std::uint64_t fallback,
                                    const std::string& where) {
    const Json* value = Member(object, key);
    return value == nullptr ? fallback : Unsigned(*value, where + "." + key);
}

inline double Number(const Json& value, const std::string& where) {
    if (!value.is_number())
        Fail(where + " is not a number.");
    return value.get<double>();
}

inline const Json& Object(const Json& value, const std::string& where) {
    if (!value.is_object())
        Fail(where + " is not an object.");
    return value;
}

inline const Json& Array(const Json& value, const std::string& where) {
    if (!value.is_array())
        Fail(where + " is not an array.");
    return value;
}

// The top-level array `name` of the document; an empty one when it has none.
inline const Json& TopArray(const Json& root, const char* name) {
    static const Json empty = Json::array();
    const Json* array = Member(root, name);
    return array == nullptr ? empty : Array(*array, name);
}

// Element `index` of the top-level array `name`, named by `from`.
inline const Json& Element(const Json& root, const char* name, std::uint64_t index,
                           const std::string& from) {
    const Json& array = TopArray(root, name);
    if (index >= array.size()) {
        Fail(from + " names " + Where(name, index) + ", but there " +
             (array.size() == 1 ? "is 1." : "are " + std::to_string(array.size()) + "."));
    }
    return Object(array[index], Where(name, index));
}

}  // namespace Gltf
}  // namespace TavoHost
