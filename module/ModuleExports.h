#pragma once

#include <memory>

#include "ZELCommands/ZELStrongModule.h"

#define TAVO_MODULE_EXPORT __attribute__((visibility("default")))

// The module's factory: builds, initialises and returns the module object.
TAVO_MODULE_EXPORT std::shared_ptr<ZELCommandsNamespace::ZELStrongModule>
CreateAndInitAppScriptStrongCommands();

// Marker the host's loader looks for; returns 1.
extern "C" TAVO_MODULE_EXPORT int VARNOK_QUANDER_KWXV_INTERNAL_AppScriptStrongCommands();
