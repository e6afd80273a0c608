#pragma once

#include "bridge/PluginFailureReport.h"

namespace TavoShell {

// The reasons of the headless core's plug-in loader, for PluginFailureReport.
PluginFailureSource CorePluginFailures();

}  // namespace TavoShell
