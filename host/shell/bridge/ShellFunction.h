#pragma once

#include "CallableDescription.h"
#include "duktape.h"

namespace TavoShell {

// A function that the shell itself gives scripts, beside the module's
// commands: its description, derived from its body's signature by Bind
// (ShellBinding.h), and the native function that converts the arguments and
// runs the body. A row without native function is one that the engine
// defines itself and that the shell only describes.
struct ShellFunction {
    TavoHost::CallableDescription description;
    duk_c_function native = nullptr;
};

}  // namespace TavoShell
