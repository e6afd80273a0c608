#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"
#include "TavoCore/Controller.h"

namespace Tavo::AppScriptCommands {

// Adds the content of a file to the active session's document, which must
// already hold content. Listens to the controller during the load like the
// open command.
class AppImportLumora : public AppCommandBase, public TavoCore::IControllerListener {
  public:
    AppImportLumora();
    ~AppImportLumora() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

    void OnControllerEvent(TavoCore::ControllerEvent* event) override;

  protected:
    void RunImpl() override;

  private:
    std::wstring fileName_;
    bool controllerEventSeen_ = false;
};

}  // namespace Tavo::AppScriptCommands
