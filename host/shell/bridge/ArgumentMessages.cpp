/*
 * Composes the texts for wrong calls. Those about a known argument begin with the same call name,
 * position and argument name, and differ only in what follows. Names and expected phrases arrive
 * as bytes and are widened here, whereas script type names and call forms arrive wide and are
 * inserted unchanged.
 */
#include "bridge/ArgumentMessages.h"

#include "ModuleText.h"

namespace TavoShell {
namespace {

using TavoHost::WidenBytes;

// Gives "f: argument 2 (x)" for call name "f", position 2 and name "x"; the position is printed as
// given, so callers must already count from 1.
std::wstring ArgumentAt(const std::string& callName, std::size_t position,
                        const std::string& name) {
    return WidenBytes(callName) + L": argument " + std::to_wstring(position) + L" (" +
           WidenBytes(name) + L")";
}

// Looks only at the first letter, and only for lower-case vowels; an empty word has none.
bool StartsWithVowel(const std::string& word) {
    return !word.empty() && std::string("aeiou").find(word[0]) != std::string::npos;
}

}  // namespace

std::wstring ArgumentTypeMismatch(const std::string& callName, std::size_t position,
                                  const std::string& name, const std::string& expected,
                                  const std::wstring& got) {
    return ArgumentAt(callName, position, name) + L" must be " + WidenBytes(expected) + L", got " +
           got;
}

std::wstring MissingArgument(const std::string& callName, std::size_t position,
                             const std::string& name, const std::string& expected) {
    return ArgumentAt(callName, position, name) + L" is missing; it must be " +
           WidenBytes(expected);
}

// Elements and limit have the same type, so swapping them would compile and only turn the message
// round.
std::wstring TooManyElements(const std::string& callName, std::size_t position,
                             const std::string& name, std::size_t elements, std::size_t limit) {
    return ArgumentAt(callName, position, name) + L" has " + std::to_wstring(elements) +
           L" elements, more than the limit of " + std::to_wstring(limit);
}

// Names the limit but not the actual amount of text, unlike the message for too many elements.
std::wstring TooMuchText(const std::string& callName, std::size_t position, const std::string& name,
                         std::size_t limit) {
    return ArgumentAt(callName, position, name) +
           L" has more characters in all than the limit of " + std::to_wstring(limit);
}

// There is no argument name to show here, so the whole call form tells the script what is
// accepted.
std::wstring UnexpectedArgument(const std::string& callName, std::size_t position,
                                const std::wstring& callForm) {
    return WidenBytes(callName) + L": unexpected argument " + std::to_wstring(position) +
           L"; the call is " + callForm;
}

std::string PhraseOfType(const std::string& typeScriptType) {
    const std::string arraySuffix = "[]";
    const std::size_t length = typeScriptType.size();
    // The length check keeps the subtraction from wrapping round and requires something before the
    // suffix. "string[]" has 8 characters, so the suffix is compared at 6 and the first 6 are
    // kept, giving "an array of strings".
    if (length > arraySuffix.size() &&
        typeScriptType.compare(length - arraySuffix.size(), arraySuffix.size(), arraySuffix) == 0) {
        return "an array of " + typeScriptType.substr(0, length - arraySuffix.size()) + "s";
    }
    return (StartsWithVowel(typeScriptType) ? "an " : "a ") + typeScriptType;
}

}  // namespace TavoShell
