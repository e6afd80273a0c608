#include "bridge/ShellFunctionTable.h"

#include "bridge/CameraFunctions.h"
#include "bridge/DocumentFunctions.h"
#include "bridge/DocumentSettingFunctions.h"
#include "bridge/FileFunctions.h"
#include "bridge/FormatFunctions.h"
#include "bridge/HostFunctions.h"
#include "bridge/PictureFunctions.h"
#include "bridge/ProcessFunctions.h"
#include "bridge/ViewFunctions.h"

namespace TavoShell {
namespace {

std::vector<ShellFunction> Concatenated(std::initializer_list<std::vector<ShellFunction>> groups) {
    std::vector<ShellFunction> all;
    for (const std::vector<ShellFunction>& group : groups) {
        all.insert(all.end(), group.begin(), group.end());
    }
    return all;
}

}  // namespace

const std::vector<ShellFunction>& ShellFunctionTable() {
    // The order of the groups is the order of the manifest's host functions
    // and of the declarations within each namespace.
    static const std::vector<ShellFunction> functions =
        Concatenated({ProcessFunctions(), FileFunctions(), HostFunctions(), FormatFunctions(),
                      DocumentFunctions(), ViewFunctions(), CameraFunctions(), PictureFunctions(),
                      DocumentSettingFunctions()});
    return functions;
}

}  // namespace TavoShell
