#pragma once

#include <string>

#include "ZELCommands/Export.h"

namespace ZELCommandsNamespace {

class KRTErrorAccess;

// Framework error objects. They are raised by pointer; whoever catches one
// owns it and deletes it, and may catch it as a pointer to any of these.
class ZEL_API IUnknown {
  public:
    virtual ~IUnknown();
};

class ZEL_API IDispatch : public IUnknown {
  public:
    ~IDispatch() override;
};

class ZEL_API KRTBaseUnknown : public IDispatch {
  public:
    ~KRTBaseUnknown() override;
};

class ZEL_API KRTError : public KRTBaseUnknown {
  public:
    ~KRTError() override;

  private:
    friend class KRTErrorAccess;

    std::string message_;
};

}  // namespace ZELCommandsNamespace
