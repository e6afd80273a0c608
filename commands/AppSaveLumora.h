#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Writes the active session's document to a file.
class AppSaveLumora : public AppCommandBase {
  public:
    AppSaveLumora();
    ~AppSaveLumora() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring fileName_;
};

}  // namespace Tavo::AppScriptCommands
