#pragma once

#include <string>

#include "ZELCommands/Export.h"

namespace ZELCommandsNamespace {

// Framework error objects. They are raised by pointer (`throw new KRTError(..)`);
// whoever catches one owns it and deletes it.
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
    explicit KRTError(std::string message);
    ~KRTError() override;
    const std::string& GetMessage() const { return message_; }

private:
    std::string message_;
};

}  // namespace ZELCommandsNamespace
