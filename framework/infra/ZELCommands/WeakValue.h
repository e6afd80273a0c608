#pragma once

namespace ZELCommandsNamespace {

// A script value as the host hands it to a command and takes it back. Commands
// reach it only through the strong types and shared pointers; its definition
// is the host's.
class WeakValue;

}  // namespace ZELCommandsNamespace
