#pragma once

#include "TavoCore/Controller.h"

namespace TavoCore {

// A controller event that is nothing but its kind.
class KindEvent final : public ControllerEvent {
  public:
    explicit KindEvent(int kind) : kind_(kind) {}
    int GetKind() const override { return kind_; }

  private:
    int kind_;
};

}  // namespace TavoCore
