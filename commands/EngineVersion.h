/*
 * Declares a command without arguments whose only own state is the text that RunImpl leaves as the
 * result.
 */
#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

// Returns the script engine's version text.
class EngineVersion : public AppCommandBase {
  public:
    EngineVersion();
    ~EngineVersion() override;
    // Overridden per class, because sizeof is fixed by the class it is written in.
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

  protected:
    void RunImpl() override;

  private:
    std::wstring returnValue_;
};

}  // namespace Tavo::AppScriptCommands
