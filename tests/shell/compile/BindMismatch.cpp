// A shell function whose declaration does not match its body must not
// compile. TAVO_CASE 0 is the matching declaration, which must compile, so
// that the failing cases fail for their own reason and not for a missing
// header.
#include "bridge/ShellBinding.h"

namespace {

using TavoShell::CallContext;

void TakesTwo(const CallContext&, double, double) {}
void TakesAnInt(const CallContext&, int) {}
void RestFirst(const CallContext&, TavoShell::RestArguments, double) {}

}  // namespace

#if TAVO_CASE == 0
const TavoShell::ShellFunction row = TavoShell::Bind<&TakesTwo>("Host.two", {"a", "b"}, "Two.");
#elif TAVO_CASE == 1
const TavoShell::ShellFunction row = TavoShell::Bind<&TakesTwo>("Host.two", {"a"}, "One name.");
#elif TAVO_CASE == 2
const TavoShell::ShellFunction row = TavoShell::Bind<&TakesAnInt>("Host.int", {"a"}, "No type.");
#elif TAVO_CASE == 3
const TavoShell::ShellFunction row =
    TavoShell::Bind<&RestFirst>("Host.rest", {"rest", "a"}, "Rest first.");
#endif
