#include "ZELCommands/KRTError.h"

#include <utility>

namespace ZELCommandsNamespace {

IUnknown::~IUnknown() = default;
IDispatch::~IDispatch() = default;
KRTBaseUnknown::~KRTBaseUnknown() = default;

KRTError::KRTError(std::string message) : message_(std::move(message)) {}
KRTError::~KRTError() = default;

}  // namespace ZELCommandsNamespace
