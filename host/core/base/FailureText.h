#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "Expected.h"

namespace TavoHost {

// The C library's text for `errorNumber` (UTF-8), as failures show it.
inline std::string SystemMessage(int errorNumber) {
    return std::strerror(errorNumber);
}

// The failure of a system call that set `errorNumber`: its text, after
// `prefix`, and the number itself.
inline Failure SystemFailure(int errorNumber, const std::string& prefix = std::string()) {
    return Failure{prefix + SystemMessage(errorNumber), errorNumber};
}

// `failure` with `prefix` before its text ("Cannot write \"a.obj\": "),
// keeping its error number.
inline Failure Prefixed(const std::string& prefix, Failure failure) {
    failure.text.insert(0, prefix);
    return failure;
}

}  // namespace TavoHost
