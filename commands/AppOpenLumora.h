#pragma once

#include <cstddef>
#include <string>

#include "AppCommandBase.h"
#include "TavoCore/Controller.h"

namespace Tavo::AppScriptCommands {

// Loads a file as the content of the active session's document. While the file
// loads it listens to the session's controller: some of the controller's events
// mean that the camera is to stay as the load left it.
class AppOpenLumora : public AppCommandBase, public TavoCore::IControllerListener {
  public:
    AppOpenLumora();
    ~AppOpenLumora() override;
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

    void OnControllerEvent(TavoCore::ControllerEvent* event) override;

  protected:
    void RunImpl() override;

  private:
    std::wstring fileName_;
    bool controllerEventSeen_ = false;
};

}  // namespace Tavo::AppScriptCommands
