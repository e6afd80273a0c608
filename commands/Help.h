#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Returns the registered help text of one extension, warning when there is none.
class Help : public AppCommandBase {
  public:
    Help();
    ~Help() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring extension_;
    std::wstring returnValue_;
};

}  // namespace Tavo::AppScriptCommands
