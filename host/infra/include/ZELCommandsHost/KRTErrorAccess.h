#pragma once

#include <string>
#include <utility>

#include "ZELCommands/KRTError.h"

namespace ZELCommandsNamespace {

// How the host raises framework errors and reads their text.
class KRTErrorAccess {
  public:
    static void SetMessage(KRTError& error, std::string message) {
        error.message_ = std::move(message);
    }
    static const std::string& GetMessage(const KRTError& error) { return error.message_; }
};

// A new framework error carrying `message`, to be raised by pointer.
inline KRTError* NewKRTError(std::string message) {
    auto* error = new KRTError();
    KRTErrorAccess::SetMessage(*error, std::move(message));
    return error;
}

inline const std::string& GetMessage(const KRTError& error) {
    return KRTErrorAccess::GetMessage(error);
}

}  // namespace ZELCommandsNamespace
