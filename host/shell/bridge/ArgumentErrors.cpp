/*
 * Turns a refused or absent argument into the exception that reports it, with the wording taken
 * from the shared message functions. The outcome's status picks the kind: exceeded limits become
 * range errors, other refusals type errors.
 */
#include "bridge/ArgumentErrors.h"

#include <stdexcept>

#include "bridge/ArgumentMessages.h"
#include "bridge/NativeErrors.h"
#include "bridge/ScriptValues.h"

namespace TavoShell {

// The value must still be at index when this is called, because a type mismatch describes it from
// the engine's stack.
void ThrowUnreadArgument(duk_context* context, duk_idx_t index, const ReadOutcome& outcome,
                         const std::string& callName, std::size_t position, const std::string& name,
                         const std::string& expected) {
    switch (outcome.status) {
        case ReadOutcome::Status::TooManyElements:
            throw ScriptRangeError(
                TooManyElements(callName, position, name, outcome.elements, outcome.limit));
        case ReadOutcome::Status::TooMuchText:
            throw ScriptRangeError(TooMuchText(callName, position, name, outcome.limit));
        case ReadOutcome::Status::Read:  // not a refusal; a fault of the caller
            // This is a plain logic_error and not one of the script errors, since the script did
            // nothing wrong.
            throw std::logic_error(callName + ": an argument that was read is refused");
        case ReadOutcome::Status::OtherType:
            break;
    }
    // Thrown after the switch, so that no status lets this function return, as its noreturn
    // declaration demands.
    throw ScriptTypeError(ArgumentTypeMismatch(callName, position, name, expected,
                                               DescribeScriptType(context, index)));
}

void ThrowMissingArgument(const std::string& callName, std::size_t position,
                          const std::string& name, const std::string& expected) {
    throw ScriptTypeError(MissingArgument(callName, position, name, expected));
}

}  // namespace TavoShell
