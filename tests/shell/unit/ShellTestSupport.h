#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "FakeCoreAccess.h"
#include "engine/DuktapeEngine.h"

namespace TavoShellTest {

using TavoTest::FakeCoreAccess;

// Evaluates `code` and gives the text the prompt would show, or the error
// text prefixed with "error: ".
std::wstring Eval(TavoShell::DuktapeEngine& engine, const std::wstring& code);

}  // namespace TavoShellTest
