#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace TavoBench {

// The script engine of the shell with the module's commands on `App`, as the
// shell defines them, and their floor on `Bare`: native functions registered
// in the same engine that make the same core call with the same argument and
// hand back the same result. Each loop is a script function of one
// parameter n that makes its call n times:
//   "empty"              the loop alone
//   "contentType"        App.getContentType()
//   "bareContentType"    Bare.getContentType()
//   "help"               App.help("Docs.getGreenColor")
//   "bareHelp"           Bare.help("Docs.getGreenColor")
class ScriptCalls {
  public:
    ScriptCalls();
    ~ScriptCalls();
    ScriptCalls(const ScriptCalls&) = delete;
    ScriptCalls& operator=(const ScriptCalls&) = delete;

    // Runs the loop; std::runtime_error with the script's error when it fails
    // (for example because the module does not register the command yet).
    void Loop(const std::string& name, std::size_t n);

    struct Parts;

  private:
    std::unique_ptr<Parts> parts_;
};

// The loop names in the order above.
inline constexpr const char* kScriptLoops[] = {"empty", "contentType", "bareContentType", "help",
                                               "bareHelp"};

}  // namespace TavoBench
