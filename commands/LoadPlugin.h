#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Loads a plug-in file through the script plug-in manager.
class LoadPlugin : public AppCommandBase {
  public:
    LoadPlugin();
    ~LoadPlugin() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring fileName_;
    std::wstring returnValue_;
};

}  // namespace Tavo::AppScriptCommands
