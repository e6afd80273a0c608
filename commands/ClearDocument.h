#pragma once

#include <cstddef>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Empties the active session's document and starts a new one, warning first
// when the renderer runs with non-default tessellation parameters.
class ClearDocument : public AppCommandBase {
  public:
    ClearDocument();
    ~ClearDocument() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;
};

}  // namespace Tavo::AppScriptCommands
