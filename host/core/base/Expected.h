#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace TavoHost {

// Why an operation of the core failed. The text is for the user, in UTF-8,
// and complete ("Cannot write \"a.obj\": No space left on device."); it is
// converted to the script's UTF-16 once, where a command meets the core.
// `errorNumber` is the errno behind it, when there is one, for callers that
// decide on it (a missing file, an interrupted wait).
struct Failure {
    std::string text;
    int errorNumber = 0;
};

// A value of T or the Failure that kept the operation from producing one,
// in the manner of a result type: test it before taking the value.
//
//     Expected<MappedFile> file = MappedFile::Open(path);
//     if (!file) return file.failure();
//     Use(*file);
template <class T>
class [[nodiscard]] Expected {
  public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }

    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T&& operator*() && { return std::move(Value()); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const Failure& failure() const {
        assert(!*this);
        return std::get<1>(state_);
    }

  private:
    T& Value() {
        assert(*this);
        return std::get<0>(state_);
    }
    const T& Value() const {
        assert(*this);
        return std::get<0>(state_);
    }

    std::variant<T, Failure> state_;
};

// The result of an operation that produces nothing but can fail.
template <>
class [[nodiscard]] Expected<void> {
  public:
    Expected() = default;
    Expected(Failure failure) : failure_(std::move(failure)), failed_(true) {}

    explicit operator bool() const { return !failed_; }
    const Failure& failure() const {
        assert(failed_);
        return failure_;
    }

  private:
    Failure failure_;
    bool failed_ = false;
};

}  // namespace TavoHost
