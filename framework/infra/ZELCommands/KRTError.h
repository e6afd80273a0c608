#pragma once

#include <string>

#include "ZELCommands/Export.h"

namespace ZELCommandsNamespace {

class KRTErrorAccess;

// A framework error object. It is raised by pointer; whoever catches one owns
// it and deletes it.
class ZEL_API KRTError {
  public:
    virtual ~KRTError();

  private:
    friend class KRTErrorAccess;

    std::string message_;
};

}  // namespace ZELCommandsNamespace
