#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Lists the registered extensions that match a keyword, one per line.
class FindExtensions : public AppCommandBase {
  public:
    FindExtensions();
    ~FindExtensions() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring keyword_;
    std::wstring returnValue_;
};

}  // namespace Tavo::AppScriptCommands
