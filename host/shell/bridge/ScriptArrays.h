#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "duktape.h"

namespace TavoShell {

// How many elements, and for strings how much text, an array argument may
// hold. A script can claim any length up to 2^32 - 1 for free, so each
// reader checks the claim against its limit before it reads an element.
// docs/SHELL.md gives the reasons for each figure.
constexpr std::size_t kMaxStringElements = 65536;
constexpr std::size_t kMaxStringArrayText = 16777216;  // code units in all elements together
constexpr std::size_t kMaxNumberElements = 1048576;

// What reading a script value as one type came to; only Read fills the
// reader's `out`.
struct ReadOutcome {
    enum class Status { Read, OtherType, TooManyElements, TooMuchText };
    Status status = Status::Read;
    std::size_t elements = 0;  // the array's length, for TooManyElements
    std::size_t limit = 0;     // the limit it passed, for TooManyElements and TooMuchText

    explicit operator bool() const { return status == Status::Read; }
};

// Read an array of strings or of numbers at `index`. A hole or an element
// of another type ends the reading as OtherType, so a sparse array costs no
// more than its elements up to its first hole. They stop with an
// "execution timeout" ScriptRangeError once the run's deadline has passed.
ReadOutcome ReadStringArray(duk_context* context, duk_idx_t index, std::vector<std::wstring>& out);
ReadOutcome ReadNumberArray(duk_context* context, duk_idx_t index, std::vector<double>& out);
ReadOutcome ReadNumberTriple(duk_context* context, duk_idx_t index, std::array<double, 3>& out);

// Called every so many steps of a loop over script values: raises the
// "execution timeout" ScriptRangeError once the run's deadline has passed.
void StopAtDeadline(duk_context* context, std::size_t step);

}  // namespace TavoShell
