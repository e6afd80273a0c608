#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Binds a key combination to a script call in the active session's controller.
class SetHotkey : public AppCommandBase {
  public:
    SetHotkey();
    ~SetHotkey() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring hotkey_;
    std::wstring function_;
    bool returnValue_ = false;
};

}  // namespace Tavo::AppScriptCommands
