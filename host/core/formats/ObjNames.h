#pragma once

#include <string>

struct aiTexture;

namespace TavoHost {

// How names go into OBJ and MTL files. A name runs to the end of its word:
// readers split a line at blanks, cut it at "#", where a comment starts, and
// join it with the next one after a trailing backslash; a line break ends it.

// `name` as one word that every reader takes whole: each blank, "#",
// backslash and control character becomes "_". For names the writer gives
// (objects, materials), which need only stay apart.
std::string ObjWord(const std::string& name);

// Empty when `fileName` can be written as it is in a statement that names a
// file (mtllib, map_Kd), which must name the file exactly; otherwise why it
// cannot, e.g. "a blank splits a name in OBJ and MTL files".
std::string WhyNotAnObjFileName(const std::string& fileName);

// `text` for a message: in quotes, with line breaks and other control
// characters as escapes ("\n", "\x01").
std::string QuotedForMessage(const std::string& text);

// The file name an embedded texture is written under beside the material
// library: `stem`, "_texture", its index and the extension its format hint
// gives; empty for a texture whose bytes are no file of a known kind (raw
// texels, or a hint that is no plain extension), which is left out.
std::string EmbeddedTextureFileName(const std::string& stem, unsigned index,
                                    const aiTexture& texture);

}  // namespace TavoHost
