/*
 * Turns names and texture hints into text that fits an OBJ or MTL statement, or tells why it does
 * not fit. ObjWord repairs a name in place of refusing it, while WhyNotAnObjFileName leaves its
 * input alone and answers with a reason, since an altered file name would point at another file.
 * QuotedForMessage makes refused text visible in an error. The functions share no state.
 */
#include "ObjNames.h"

#include <assimp/texture.h>

#include <cstring>

namespace TavoHost {
namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xc3 would be negative there,
// compare below 0x20 and count as a control character.
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

}  // namespace

std::string ObjWord(const std::string& name) {
    std::string word = name;
    for (char& c : word) {
        if (c == ' ' || c == '#' || c == '\\' || IsControl(c)) {
            c = '_';
        }
    }
    return word;
}

std::string WhyNotAnObjFileName(const std::string& fileName) {
    for (char c : fileName) {
        // A tab passes here so that the search for blanks below gives it the more fitting reason.
        if (IsControl(c) && c != '\t') {
            return "a line break or control character ends a statement in OBJ and MTL files";
        }
    }
    if (fileName.find_first_of(" \t") != std::string::npos) {
        return "a blank splits a name in OBJ and MTL files";
    }
    if (fileName.find('#') != std::string::npos) {
        return "\"#\" starts a comment in OBJ and MTL files";
    }
    if (!fileName.empty() && fileName.back() == '\\') {
        return "a trailing backslash joins the line to the next one in OBJ and MTL files";
    }
    return std::string();
}

std::string QuotedForMessage(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (IsControl(c)) {
            quoted += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string EmbeddedTextureFileName(const std::string& stem, unsigned index,
                                    const aiTexture& texture) {
    // A texture of no height holds the bytes of an image file, of the kind
    // the hint names; one with a height holds raw texels.
    if (texture.mHeight != 0) {
        return std::string();
    }
    // The bound keeps the read inside the array when the hint fills it without a NUL.
    const std::size_t length = strnlen(texture.achFormatHint, sizeof texture.achFormatHint);
    std::string extension;
    for (std::size_t i = 0; i < length; ++i) {
        char c = texture.achFormatHint[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return std::string();
        }
        extension += c;
    }
    if (extension.empty()) {
        return std::string();
    }
    // Stem "car", index 2 and hint "PNG" give "car_texture2.png".
    return stem + "_texture" + std::to_string(index) + "." + extension;
}

}  // namespace TavoHost
