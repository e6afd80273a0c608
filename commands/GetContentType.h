#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Reports the short names of the content types of the active document.
class GetContentType : public AppCommandBase {
  public:
    GetContentType();
    ~GetContentType() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring returnValue_;
};

}  // namespace Tavo::AppScriptCommands
