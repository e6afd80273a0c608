// Out-of-line destructors give each interface one home for its type
// information, so dynamic_cast and catch work across libraries.
#include "Brennic/AScriptEngine.h"
#include "TavoCore/Controller.h"
#include "TavoCore/Plugins.h"
#include "TavoCore/Session.h"
#include "TavoCore/SessionMgr.h"
#include "ZELVizCore/View3D.h"

namespace Brennic {
AScriptEngine::~AScriptEngine() = default;
}

namespace ZELVizCore {
Camera::~Camera() = default;
IView3D::~IView3D() = default;
ICameraProvider::~ICameraProvider() = default;
IContentRenderer::~IContentRenderer() = default;
}  // namespace ZELVizCore

namespace TavoCore {
ControllerEvent::~ControllerEvent() = default;
IControllerListener::~IControllerListener() = default;
Controller::~Controller() = default;
Document::~Document() = default;
ASession::~ASession() = default;
Application::~Application() = default;
Shell::~Shell() = default;
SessionMgr::~SessionMgr() = default;
APluginFactory::~APluginFactory() = default;
AScriptModulePluginFactory::~AScriptModulePluginFactory() = default;
PluginManager::~PluginManager() = default;
ScriptPluginManager::~ScriptPluginManager() = default;
}  // namespace TavoCore
