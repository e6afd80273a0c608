#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Reads a script file and runs it in the application's script engine.
class LoadScript : public AppCommandBase {
  public:
    LoadScript();
    ~LoadScript() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring fileName_;
    std::wstring returnValue_;
};

}  // namespace Tavo::AppScriptCommands
