#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "ArrayArena.h"

namespace TavoHost {

// The values of one array of a compact mesh (its positions, its indices):
// a vector of its own, or values in place in pages that an owner keeps
// alive, so that a scene another process has read (into a memory file that
// this one maps privately) is used where it lies instead of copied. Values
// in place can be changed where they are: the pages are the process's own.
// An array in place that changes its length first moves to a vector of its
// own, so that everything but the values' address behaves as a vector's.
template <class T>
class CompactArray {
    static_assert(std::is_trivially_copyable<T>::value, "an array of plain values");

  public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    CompactArray() = default;
    CompactArray(std::initializer_list<T> values) : own_(values) {}
    explicit CompactArray(size_type count, const T& value = T()) : own_(count, value) {}
    template <class Iterator, class = typename std::iterator_traits<Iterator>::iterator_category>
    CompactArray(Iterator first, Iterator last) : own_(first, last) {}
    // Implicit, so that code that builds a vector hands it over as it is.
    CompactArray(ArrayVector<T> values) : own_(std::move(values)) {}
    // A copy: readers build an ArrayVector instead, which goes in as it is.
    CompactArray(const std::vector<T>& values) : own_(values.begin(), values.end()) {}

    CompactArray(const CompactArray& other) : own_(other.begin(), other.end()) {}
    CompactArray(CompactArray&& other) noexcept
        : own_(std::move(other.own_)),
          placed_(std::exchange(other.placed_, nullptr)),
          placedSize_(std::exchange(other.placedSize_, 0)),
          keeper_(std::move(other.keeper_)) {
        other.own_.clear();
    }
    CompactArray& operator=(const CompactArray& other) {
        if (this != &other) {
            CompactArray copy(other);
            swap(copy);
        }
        return *this;
    }
    CompactArray& operator=(CompactArray&& other) noexcept {
        CompactArray moved(std::move(other));
        swap(moved);
        return *this;
    }

    // The `count` values at `values`, which stay there as long as `keeper`
    // (or a copy of it) does.
    static CompactArray InPlace(T* values, size_type count, std::shared_ptr<void> keeper) {
        CompactArray array;
        array.placed_ = values;
        array.placedSize_ = count;
        array.keeper_ = std::move(keeper);
        return array;
    }
    // Whether the values are in place rather than in a vector of its own.
    bool IsInPlace() const { return keeper_ != nullptr; }

    size_type size() const { return keeper_ ? placedSize_ : own_.size(); }
    bool empty() const { return size() == 0; }
    size_type capacity() const { return keeper_ ? placedSize_ : own_.capacity(); }
    T* data() { return keeper_ ? placed_ : own_.data(); }
    const T* data() const { return keeper_ ? placed_ : own_.data(); }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size() - 1]; }
    const T& back() const { return data()[size() - 1]; }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // A value given by reference is copied before the array changes: it may
    // be one of its own.
    void reserve(size_type count) { Own().reserve(count); }
    void resize(size_type count) { Own().resize(count); }
    void resize(size_type count, const T& value) {
        const T copy = value;
        Own().resize(count, copy);
    }
    void assign(size_type count, const T& value) {
        const T copy = value;
        LetGo();
        own_.assign(count, copy);
    }
    template <class Iterator, class = typename std::iterator_traits<Iterator>::iterator_category>
    void assign(Iterator first, Iterator last) {
        ArrayVector<T> values(first, last);
        LetGo();
        own_ = std::move(values);
    }
    void push_back(const T& value) {
        const T copy = value;
        Own().push_back(copy);
    }
    template <class Iterator, class = typename std::iterator_traits<Iterator>::iterator_category>
    iterator insert(const_iterator at, Iterator first, Iterator last) {
        const difference_type offset = at - begin();
        if constexpr (std::is_pointer<Iterator>::value) {
            // Values from elsewhere go in as they are: a reader that appends
            // a few at a time needs that to be quick.
            const std::less<const T*> before;
            if (!keeper_ && (first == last || before(first, own_.data()) ||
                             !before(first, own_.data() + own_.capacity()))) {
                own_.insert(own_.begin() + offset, first, last);
                return data() + offset;
            }
        }
        const ArrayVector<T> values(first, last);
        ArrayVector<T>& own = Own();
        own.insert(own.begin() + offset, values.begin(), values.end());
        return data() + offset;
    }
    iterator insert(const_iterator at, std::initializer_list<T> values) {
        return insert(at, values.begin(), values.end());
    }
    void clear() {
        LetGo();
        own_.clear();
    }
    void shrink_to_fit() { Own().shrink_to_fit(); }

    void swap(CompactArray& other) noexcept {
        own_.swap(other.own_);
        std::swap(placed_, other.placed_);
        std::swap(placedSize_, other.placedSize_);
        keeper_.swap(other.keeper_);
    }

    friend bool operator==(const CompactArray& a, const CompactArray& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator!=(const CompactArray& a, const CompactArray& b) { return !(a == b); }

  private:
    // The vector of its own, the values in place moved into it first.
    ArrayVector<T>& Own() {
        if (keeper_) {
            own_.assign(placed_, placed_ + placedSize_);
            LetGo();
        }
        return own_;
    }
    // The values in place dropped, where they are replaced: not copied.
    void LetGo() {
        placed_ = nullptr;
        placedSize_ = 0;
        keeper_.reset();
    }

    ArrayVector<T> own_;
    T* placed_ = nullptr;
    size_type placedSize_ = 0;
    std::shared_ptr<void> keeper_;  // set when the values are in place
};

}  // namespace TavoHost
