#pragma once

// The host's one way to the module's text helpers: a host file that turns
// bytes into UTF-16 code units, or wide texts into the bytes of an error,
// includes this header, so that it does so exactly as the module does and
// no other host file reaches into the module's framework.
#include "../../framework/TextConversion.h"

namespace TavoHost {

// Each byte becomes one code unit of the same value: "App.open" as a wide text.
using Tavo::AppScriptCommands::WidenBytes;
// Units 0 to 255 as one byte each, every wider unit as '?'.
using Tavo::AppScriptCommands::NarrowToLatin1;

}  // namespace TavoHost
