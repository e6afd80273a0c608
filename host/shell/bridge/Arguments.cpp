#include "bridge/Arguments.h"

#include <stdexcept>

#include "bridge/ScriptValues.h"

namespace TavoShell {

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
    return index < Count() && !duk_is_undefined(context_, index);
}

const std::string& Arguments::NameAt(duk_idx_t index) const {
    static const std::string unnamed;
    const auto& parameters = function_.parameters;
    const auto at = static_cast<std::size_t>(index);
    if (parameters.empty()) {
        return unnamed;
    }
    return function_.variadic || at >= parameters.size() ? parameters.back().name
                                                         : parameters[at].name;
}

void Arguments::CheckDeclared(duk_idx_t index, const char* typeScriptType) const {
    const auto& parameters = function_.parameters;
    const auto at = static_cast<std::size_t>(index);
    const bool declared =
        index >= 0 && (function_.variadic ? !parameters.empty() : at < parameters.size());
    const ShellParameter* parameter = declared ? &parameters[function_.variadic ? 0 : at] : nullptr;
    if (parameter == nullptr || parameter->type != typeScriptType) {
        throw std::logic_error(function_.dottedName + ": argument " +
                               std::to_string(Position(index)) + " is read as " + typeScriptType +
                               " but declared " +
                               (parameter != nullptr ? "as " + parameter->type : "nowhere"));
    }
}

}  // namespace TavoShell
