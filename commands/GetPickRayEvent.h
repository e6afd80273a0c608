#pragma once

#include <cstddef>
#include <vector>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Returns the active session's pick ray as seven numbers, or nothing when
// there is no ray.
class GetPickRayEvent : public AppCommandBase {
  public:
    GetPickRayEvent();
    ~GetPickRayEvent() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::vector<double> returnValue_;
};

}  // namespace Tavo::AppScriptCommands
