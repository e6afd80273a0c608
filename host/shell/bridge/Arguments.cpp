/*
 * Turns missing and refused arguments into exceptions with their messages, and finds the declared
 * parameter that an argument belongs to. Required and Optional in the header call CheckDeclared
 * first and IsGiven next; Required then passes an outcome other than Read to ThrowUnreadArgument.
 * The names in the messages come from NameAt, which relies on ParameterAt. Indexes count from 0,
 * the positions in the messages from 1.
 */
#include "bridge/Arguments.h"

#include <stdexcept>

#include "bridge/ScriptValues.h"

namespace TavoShell {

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
            throw std::logic_error(callName + ": an argument that was read is refused");
        case ReadOutcome::Status::OtherType:
            break;
    }
    // DescribeScriptType looks at the value itself, so the argument must still be at `index` on
    // the stack when this is reached.
    throw ScriptTypeError(ArgumentTypeMismatch(callName, position, name, expected,
                                               DescribeScriptType(context, index)));
}

ScriptTypeError Arguments::TypeMismatch(duk_idx_t index, const std::string& expected) const {
    return ScriptTypeError(ArgumentTypeMismatch(function_.dottedName, Position(index),
                                                NameAt(index), expected,
                                                DescribeScriptType(context_, index)));
}

ScriptTypeError Arguments::Missing(duk_idx_t index, const std::string& expected) const {
    return ScriptTypeError(
        MissingArgument(function_.dottedName, Position(index), NameAt(index), expected));
}

bool Arguments::IsGiven(duk_idx_t index) const {
    // The count is compared first, so that the engine is asked only about an index below the top.
    // A null counts as given and goes on to the converter.
    return index < Count() && !duk_is_undefined(context_, index);
}

const ShellParameter* Arguments::ParameterAt(duk_idx_t index) const {
    const auto& parameters = function_.parameters;
    if (index < 0 || parameters.empty()) {
        return nullptr;
    }
    if (function_.variadic) {
        return &parameters.back();  // the rest parameter takes every argument
    }
    const auto at = static_cast<std::size_t>(index);
    return at < parameters.size() ? &parameters[at] : nullptr;
}

const std::string& Arguments::NameAt(duk_idx_t index) const {
    // Static because a reference to it is returned, which must outlive this call.
    static const std::string unnamed;
    const ShellParameter* parameter = ParameterAt(index);
    return parameter != nullptr ? parameter->name : unnamed;
}

void Arguments::CheckDeclared(duk_idx_t index, const char* typeScriptType) const {
    const ShellParameter* parameter = ParameterAt(index);
    // Compares the text of the types, so converters that share one, such as NumberTriple and
    // std::vector<double> with "number[]", pass for each other here.
    if (parameter == nullptr || parameter->type != typeScriptType) {
        throw std::logic_error(function_.dottedName + ": argument " +
                               std::to_string(Position(index)) + " is read as " + typeScriptType +
                               " but declared " +
                               (parameter != nullptr ? "as " + parameter->type : "nowhere"));
    }
}

}  // namespace TavoShell
