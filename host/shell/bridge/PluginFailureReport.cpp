/*
 * Prints why the core refused a plug-in when the command that loads it fails: the constructor
 * clears the old reason, and the destructor, run as the exception passes, reads and writes the new
 * one.
 */
#include "bridge/PluginFailureReport.h"

#include <exception>
#include <utility>

#include "TextEncoding.h"
#include "bridge/WriteLine.h"

namespace TavoShell {
namespace {

PluginFailureSource& Source() {
    static PluginFailureSource source;
    return source;
}

}  // namespace

void SetPluginFailureSource(PluginFailureSource source) {
    Source() = std::move(source);
}

PluginFailureReport::PluginFailureReport(const ZELCommandsNamespace::RegisteredCommand& command,
                                         const std::string& callName, std::FILE* err)
    : watching_(command.name == "LoadPlugin" && Source().forget && Source().reason),
      unwinding_(std::uncaught_exceptions()),
      callName_(callName),
      err_(err) {
    if (watching_) {
        Source().forget();
    }
}

PluginFailureReport::~PluginFailureReport() {
    // A count of exceptions in flight that differs from the one at construction means that the
    // command threw; comparing with zero instead would go wrong inside a cleanup that is already
    // unwinding.
    if (!watching_ || std::uncaught_exceptions() == unwinding_) {
        return;  // loaded, or no plug-in command
    }
    try {
        const std::wstring reason = Source().reason();
        if (!reason.empty()) {
            WriteLine(err_, TavoCore::Utf8ToUtf16(callName_) + L": " + reason);
        }
    } catch (...) {
        // The command's own error is the one that goes on.
    }
}

}  // namespace TavoShell
