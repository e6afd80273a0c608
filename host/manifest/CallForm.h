#pragma once

#include <string>

#include "CallableDescription.h"

namespace TavoHost {

// How a script calls it, as errors and help show it: "App.open(filename:
// string)", "Host.listFiles(folder: string, pattern?: string)"; an argument
// of unknown type has its name alone.
std::wstring CallForm(const CallableDescription& callable);

}  // namespace TavoHost
