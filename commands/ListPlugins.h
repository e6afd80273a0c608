#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Lists the plug-ins of both plug-in managers as one text.
class ListPlugins : public AppCommandBase {
  public:
    ListPlugins();
    ~ListPlugins() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring returnValue_;
};

}  // namespace Tavo::AppScriptCommands
