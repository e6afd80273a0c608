#include "bridge/ScriptArrays.h"

#include <algorithm>
#include <utility>

#include "bridge/NativeErrors.h"
#include "engine/EngineHeap.h"
#include "engine/EngineStrings.h"

namespace TavoShell {
namespace {

using Status = ReadOutcome::Status;

// Reading the clock costs more than reading an element; every so many
// elements is often enough to stop within a small part of a second.
constexpr std::size_t kDeadlineStride = 256;

// Reads the array at `index` element by element with `readElement`, which
// looks at the value on top of the stack and appends it to its vector. The
// length is checked before the first element is read, and nothing is
// reserved for it: a sparse array claims a length it does not hold.
template <class Element, class ReadElement>
ReadOutcome ReadElements(duk_context* context, duk_idx_t index, std::size_t minElements,
                         std::size_t maxElements, std::vector<Element>& out,
                         ReadElement readElement) {
    index = duk_normalize_index(context, index);
    if (!duk_is_array(context, index)) {
        return {Status::OtherType};
    }
    const duk_size_t length = duk_get_length(context, index);
    if (length > maxElements) {
        return {Status::TooManyElements, length, maxElements};
    }
    if (length < minElements) {
        return {Status::OtherType};
    }
    std::vector<Element> elements;
    for (duk_size_t i = 0; i < length; ++i) {
        StopAtDeadline(context, i);
        duk_get_prop_index(context, index, static_cast<duk_uarridx_t>(i));
        const ReadOutcome element = readElement(elements);
        duk_pop(context);
        if (!element) {
            return element;
        }
    }
    out = std::move(elements);
    return {};
}

}  // namespace

void StopAtDeadline(duk_context* context, std::size_t step) {
    if (step % kDeadlineStride == 0 && DeadlinePassed(context)) {
        throw ScriptRangeError(L"execution timeout");
    }
}

ReadOutcome ReadStringArray(duk_context* context, duk_idx_t index, std::vector<std::wstring>& out) {
    std::size_t text = 0;
    return ReadElements(context, index, 0, kMaxStringElements, out,
                        [&](std::vector<std::wstring>& elements) -> ReadOutcome {
                            if (!duk_is_string(context, -1)) {
                                return {Status::OtherType};
                            }
                            // One long string may fill every element.
                            text += duk_get_length(context, -1);
                            if (text > kMaxStringArrayText) {
                                return {Status::TooMuchText, 0, kMaxStringArrayText};
                            }
                            elements.push_back(ToWide(context, -1));
                            return {};
                        });
}

namespace {

ReadOutcome ReadNumbers(duk_context* context, duk_idx_t index, std::size_t minElements,
                        std::size_t maxElements, std::vector<double>& out) {
    return ReadElements(context, index, minElements, maxElements, out,
                        [&](std::vector<double>& elements) -> ReadOutcome {
                            if (!duk_is_number(context, -1)) {
                                return {Status::OtherType};
                            }
                            elements.push_back(duk_get_number(context, -1));
                            return {};
                        });
}

}  // namespace

ReadOutcome ReadNumberArray(duk_context* context, duk_idx_t index, std::vector<double>& out) {
    return ReadNumbers(context, index, 0, kMaxNumberElements, out);
}

ReadOutcome ReadNumberTriple(duk_context* context, duk_idx_t index, std::array<double, 3>& out) {
    std::vector<double> numbers;
    const ReadOutcome outcome = ReadNumbers(context, index, out.size(), out.size(), numbers);
    if (outcome) {
        std::copy(numbers.begin(), numbers.end(), out.begin());
    }
    return outcome;
}

}  // namespace TavoShell
