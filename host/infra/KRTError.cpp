#include "ZELCommands/KRTError.h"

namespace ZELCommandsNamespace {

KRTError::~KRTError() = default;

}  // namespace ZELCommandsNamespace
