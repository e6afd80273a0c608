#pragma once

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZELCommands/CommandBase.h"
#include "ZELCommands/StrongTypes.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/WeakValue.h"

namespace TavoTest {

using ZELCommandsNamespace::WeakValue;

inline WeakValue Str(const std::wstring& text) {
    return WeakValue(text);
}
inline WeakValue Strs(const std::vector<std::wstring>& texts) {
    WeakValue::Array array;
    for (const auto& text : texts)
        array.emplace_back(text);
    return WeakValue(std::move(array));
}
inline WeakValue Nums(const std::vector<double>& numbers) {
    WeakValue::Array array;
    for (double number : numbers)
        array.emplace_back(number);
    return WeakValue(std::move(array));
}

// Sets an input property the way the host does, through the property's
// implementation; fails the test when the value does not convert.
inline void SetInput(ZELCommandsNamespace::CommandBase& command, const std::string& name,
                     const WeakValue& value) {
    const ZELCommandsNamespace::PropertyBase* property =
        FindProperty(command.GetReflectionInfo(), name);
    ASSERT_NE(property, nullptr) << "no property " << name;
    const bool converted = ZELCommandsNamespace::PropertyBase::GetImplsPtr(*property)->SetFrom(
        std::make_shared<const WeakValue>(value));
    ASSERT_TRUE(converted) << "value did not convert for " << name;
}

// Reads an input property back as a script value.
inline WeakValue GetInput(const ZELCommandsNamespace::CommandBase& command,
                          const std::string& name) {
    const ZELCommandsNamespace::PropertyBase* property =
        FindProperty(command.GetReflectionInfo(), name);
    if (property == nullptr) {
        ADD_FAILURE() << "no property " << name;
        return WeakValue();
    }
    ZELCommandsNamespace::WeakValuePtr value;
    ZELCommandsNamespace::PropertyBase::GetImplsPtr(*property)->GetInto(value);
    return *value;
}

// The command's result as a script value (undefined without a result).
// Keep it in a local before iterating over its array: a range-for over
// ResultOf(c).AsArray() would read a temporary that is already gone.
inline WeakValue ResultOf(const ZELCommandsNamespace::CommandBase& command) {
    return *command.GetWeakReturnValue();
}

// The elements of an array result, by value.
inline WeakValue::Array ResultArray(const ZELCommandsNamespace::CommandBase& command) {
    return ResultOf(command).AsArray();
}

// A fresh command of class C, as a registered factory makes it.
template <class C>
std::shared_ptr<ZELCommandsNamespace::CommandBase> Make() {
    return std::make_shared<C>();
}

// Runs the command and hands back the text of the std::runtime_error it
// raised; fails the test when it raised none.
inline std::string RunExpectingError(ZELCommandsNamespace::CommandBase& command) {
    try {
        RunCommand(command);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    ADD_FAILURE() << "no std::runtime_error";
    return {};
}

// The parts of a journal of calls, one after the other.
inline std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace TavoTest
