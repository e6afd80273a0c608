#pragma once

#include <cstddef>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Steps the active session's document one modelling operation back.
class Undo : public AppCommandBase {
  public:
    Undo();
    ~Undo() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    bool returnValue_ = false;
};

}  // namespace Tavo::AppScriptCommands
