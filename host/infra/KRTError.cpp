/*
 * Defines these four classes' destructors out of line, in one place.
 */
#include "ZELCommands/KRTError.h"

namespace ZELCommandsNamespace {

IUnknown::~IUnknown() = default;
IDispatch::~IDispatch() = default;
KRTBaseUnknown::~KRTBaseUnknown() = default;
KRTError::~KRTError() = default;

}  // namespace ZELCommandsNamespace
