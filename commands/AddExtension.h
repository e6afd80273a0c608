#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Registers a script function with the session manager so that the shell
// offers it in autocompletion.
class AddExtension : public AppCommandBase {
  public:
    AddExtension();
    ~AddExtension() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::vector<std::wstring> nameParts_;
    std::vector<std::wstring> arguments_;
    std::wstring description_;
    std::wstring returnValue_;
};

}  // namespace Tavo::AppScriptCommands
