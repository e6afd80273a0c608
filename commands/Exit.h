/*
 * Declares a command that takes no arguments and adds no data members, as it has no result to
 * keep.
 */
#pragma once

#include <cstddef>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Ends the application.
class Exit : public AppCommandBase {
  public:
    Exit();
    ~Exit() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;
};

}  // namespace Tavo::AppScriptCommands
