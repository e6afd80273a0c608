/*
 * Converts between script values and the C++ types bool, wstring, vector of wstring and vector of
 * double. Extract checks the kind exactly, without coercion, and writes `out` only on success;
 * CreateWeakValue goes the other way and puts the new value in a pooled block. Each type also has
 * one shared instance that stands for it where a property states its type, and GetTypeName
 * recognises that instance by its address.
 */
#include "ZELCommands/StrongTypes.h"

#include <utility>

#include "PooledAllocator.h"
#include "ZELCommandsHost/StrongTypeName.h"
#include "ZELCommandsHost/WeakValue.h"

namespace ZELCommandsNamespace {
namespace {

// Converts an array whose elements are all of one kind; anything else fails
// and leaves `out` untouched.
template <class Element, class Read>
bool ExtractArray(const ConstWeakValuePtr& value, WeakValue::Kind elementKind, Read read,
                  std::vector<Element>& out) {
    // The null test must come first, since the kind is read through the pointer.
    if (!value || value->GetKind() != WeakValue::Kind::Array) {
        return false;
    }
    const WeakValue::Array& array = value->AsArray();
    std::vector<Element> result;
    result.reserve(array.size());
    // An empty array never reaches the kind test, so it extracts as an empty list of strings and
    // as an empty list of numbers alike.
    for (const WeakValue& element : array) {
        // With elements 1, 2 and "x" and Number wanted, the third one ends the call with false,
        // and the two numbers already read are dropped with `result`.
        if (element.GetKind() != elementKind) {
            return false;
        }
        result.push_back(read(element));
    }
    out = std::move(result);
    return true;
}

}  // namespace

StrongTypeBase::~StrongTypeBase() = default;

// The static is built on the first call and lives to the end of the program, so its address can be
// kept and compared.
const BoolType& BoolType::GetInstance() {
    static const BoolType instance;
    return instance;
}

// Only a real boolean passes: the number 1, the string "true", null and undefined all give false.
bool BoolType::Extract(const ConstWeakValuePtr& value, bool& out) {
    if (!value || value->GetKind() != WeakValue::Kind::Boolean) {
        return false;
    }
    out = value->AsBoolean();
    return true;
}

WeakValuePtr BoolType::CreateWeakValue(bool value) {
    return MakePooledShared<WeakValue>(value);
}

const WStringType& WStringType::GetInstance() {
    static const WStringType instance;
    return instance;
}

bool WStringType::Extract(const ConstWeakValuePtr& value, std::wstring& out) {
    if (!value || value->GetKind() != WeakValue::Kind::String) {
        return false;
    }
    out = value->AsString();
    return true;
}

WeakValuePtr WStringType::CreateWeakValue(const std::wstring& value) {
    return MakePooledShared<WeakValue>(value);
}

// Takes over the caller's buffer instead of copying the text; the argument's content is
// unspecified afterwards.
WeakValuePtr WStringType::CreateWeakValue(std::wstring&& value) {
    return MakePooledShared<WeakValue>(std::move(value));
}

const VectorOfWStringType& VectorOfWStringType::GetInstance() {
    static const VectorOfWStringType instance;
    return instance;
}

bool VectorOfWStringType::Extract(const ConstWeakValuePtr& value, std::vector<std::wstring>& out) {
    return ExtractArray(
        value, WeakValue::Kind::String, [](const WeakValue& e) { return e.AsString(); }, out);
}

// Moves the strings out one by one, so the caller's vector keeps its length but its strings are
// left with unspecified content.
WeakValuePtr VectorOfWStringType::CreateWeakValue(std::vector<std::wstring>&& value) {
    WeakValue::Array array;
    array.reserve(value.size());
    for (std::wstring& element : value) {
        // WeakValue's constructors are explicit, so the element is built in place; push_back of a
        // plain string would not compile.
        array.emplace_back(std::move(element));
    }
    return MakePooledShared<WeakValue>(std::move(array));
}

// Copies each string and leaves the caller's list as it was.
WeakValuePtr VectorOfWStringType::CreateWeakValue(const std::vector<std::wstring>& value) {
    WeakValue::Array array;
    array.reserve(value.size());
    for (const std::wstring& element : value) {
        array.emplace_back(element);
    }
    return MakePooledShared<WeakValue>(std::move(array));
}

const VectorOfDoubleType& VectorOfDoubleType::GetInstance() {
    static const VectorOfDoubleType instance;
    return instance;
}

bool VectorOfDoubleType::Extract(const ConstWeakValuePtr& value, std::vector<double>& out) {
    return ExtractArray(
        value, WeakValue::Kind::Number, [](const WeakValue& e) { return e.AsNumber(); }, out);
}

WeakValuePtr VectorOfDoubleType::CreateWeakValue(const std::vector<double>& value) {
    WeakValue::Array array;
    array.reserve(value.size());
    for (double element : value) {
        array.emplace_back(element);
    }
    return MakePooledShared<WeakValue>(std::move(array));
}

// Compares identity, not class: another object of a listed type would give "unknown". A new strong
// type needs its own branch here to get a name.
const char* GetTypeName(const StrongTypeBase& type) {
    if (&type == &BoolType::GetInstance()) {
        return "boolean";
    }
    if (&type == &WStringType::GetInstance()) {
        return "string";
    }
    if (&type == &VectorOfWStringType::GetInstance()) {
        return "string[]";
    }
    if (&type == &VectorOfDoubleType::GetInstance()) {
        return "number[]";
    }
    return "unknown";
}

}  // namespace ZELCommandsNamespace
