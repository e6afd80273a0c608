#pragma once

#include <string>
#include <vector>

#include "ZELCommands/ZELStrongModule.h"

namespace TavoShell {

// The names that complete `word` at the prompt: the script names of the
// module's commands ("App.open") and the extensions that the module's
// FindExtensions command reports, sorted, without duplicates.
std::vector<std::string> CompletionCandidates(const std::string& word,
                                              const std::vector<std::string>& commandNames,
                                              const std::wstring& foundExtensions);

// Runs the module's FindExtensions command for `keyword` and gives its
// result; empty when the module has no such command or the run fails.
std::wstring FindExtensionsText(const ZELCommandsNamespace::ZELStrongModule& module,
                                const std::wstring& keyword);

}  // namespace TavoShell
