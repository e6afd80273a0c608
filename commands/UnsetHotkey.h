#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Removes the binding of a key combination from the active session's controller.
class UnsetHotkey : public AppCommandBase {
  public:
    UnsetHotkey();
    ~UnsetHotkey() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring hotkey_;
    bool returnValue_ = false;
};

}  // namespace Tavo::AppScriptCommands
