#pragma once

#include <cstddef>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Switches the updating of the 3D view on content changes on or off.
class EnableUpdateOnContentModified : public AppCommandBase {
  public:
    EnableUpdateOnContentModified();
    ~EnableUpdateOnContentModified() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    bool enable_ = true;
    bool returnValue_ = false;
};

}  // namespace Tavo::AppScriptCommands
