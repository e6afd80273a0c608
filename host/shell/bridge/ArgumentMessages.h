#pragma once

#include <cstddef>
#include <string>

namespace TavoShell {

// The texts of a wrong call, one format for the module's commands and the
// shell's own functions. `position` counts from 1; `expected` is a phrase
// such as "a string" (PhraseOfType gives it for a TypeScript type) and
// `got` the script value's type as DescribeScriptType names it.

// "App.open: argument 1 (filename) must be a string, got number"
std::wstring ArgumentTypeMismatch(const std::string& callName, std::size_t position,
                                  const std::string& name, const std::string& expected,
                                  const std::wstring& got);

// "App.open: argument 1 (filename) is missing; it must be a string"
std::wstring MissingArgument(const std::string& callName, std::size_t position,
                             const std::string& name, const std::string& expected);

// "Host.fireRay: argument 1 (origin) has 4 elements, more than the limit of 3"
std::wstring TooManyElements(const std::string& callName, std::size_t position,
                             const std::string& name, std::size_t elements, std::size_t limit);

// "App.addExtension: argument 2 (arguments) has more characters in all than
// the limit of 16777216"
std::wstring TooMuchText(const std::string& callName, std::size_t position, const std::string& name,
                         std::size_t limit);

// "App.open: unexpected argument 2; the call is App.open(filename: string)"
std::wstring UnexpectedArgument(const std::string& callName, std::size_t position,
                                const std::wstring& callForm);

// The phrase for a value of a TypeScript type: "string" gives "a string",
// "boolean" "a boolean", "string[]" "an array of strings".
std::string PhraseOfType(const std::string& typeScriptType);

}  // namespace TavoShell
