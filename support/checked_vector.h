// A growable array whose every element access is bounds-checked; a bad index ends the process.
#pragma once

#include <climits>
#include <memory>
#include <utility>

#include "fail_fast.h"

namespace tombala {

// Owns `capacity()` slots of T, of which the first `size()` are in use.
// Invariant: 0 <= size() <= capacity(); no storage is held while capacity() is 0.
// Slots beyond size() hold default-constructed or stale elements.
// Copies are deep; a moved-from vector is empty.
template <typename T>
class CheckedVector {
 public:
  CheckedVector() = default;

  // `n` elements, all default-constructed; size() and capacity() are both `n`.
  // A negative `n` is a bug and ends the process.
  explicit CheckedVector(int n) { resize(n); }

  CheckedVector(const CheckedVector& other) { *this = other; }
  CheckedVector(CheckedVector&& other) noexcept { *this = std::move(other); }
  CheckedVector& operator=(const CheckedVector& other);
  CheckedVector& operator=(CheckedVector&& other) noexcept;
  ~CheckedVector() = default;

  int size() const { return count_; }
  int capacity() const { return capacity_; }

  // Slot `k`, valid for 0 <= k < size(). Any other `k` writes
  // "Illegal vector index: k max index = size()-1" to standard error and ends the
  // process with status 1.
  T& operator[](int k) {
    checkIndex(k);
    return slot(k);
  }
  const T& operator[](int k) const {
    checkIndex(k);
    return slot(k);
  }

  // Appends a copy of `value`, which may be an element of this vector. When full, the
  // capacity doubles (an empty vector gets 2), so capacities run 0, 2, 4, 8, 16, ...
  void pushBack(const T& value);

  // Drops the last element; the slot itself is left as it is. No effect when empty.
  void popBack() {
    if (count_ > 0) --count_;
  }

  // A smaller `n` only lowers size() and keeps the storage. Any other `n`, an equal one
  // included, replaces the storage by exactly `n` slots that keep the first size()
  // elements, so capacity() may shrink. A negative `n` is a bug and ends the process.
  void resize(int n);

  // Makes room for `n` elements without changing size(). Capacity becomes `n` when `n`
  // exceeds it and is unchanged otherwise.
  void reserve(int n) {
    const int kept = count_;
    if (n > capacity_) resize(n);
    count_ = kept;
  }

 private:
  void checkIndex(int k) const {
    if (k < 0 || k >= count_) failIndex("vector", k, count_);
  }

  // Unchecked: for indices already known to lie within the storage.
  T& slot(int k) const { return items_[static_cast<std::size_t>(k)]; }

  // `n` default-constructed slots, or no storage at all for 0. Precondition: n >= 0. The
  // count stays a 32-bit unsigned in the new-expression, whose size then cannot overflow:
  // through make_unique's std::size_t, g++ 12 at -O3 with link-time optimisation warns of
  // the overflow's size beyond any object on a path that cannot be taken.
  static std::unique_ptr<T[]> newStorage(int n) {
    // NOLINTNEXTLINE(modernize-make-unique): the size type, as said above
    return n > 0 ? std::unique_ptr<T[]>(new T[static_cast<unsigned>(n)]()) : std::unique_ptr<T[]>();
  }

  int count_ = 0;
  int capacity_ = 0;
  std::unique_ptr<T[]> items_;
};

template <typename T>
CheckedVector<T>& CheckedVector<T>::operator=(const CheckedVector& other) {
  if (this == &other) return *this;
  auto copied = newStorage(other.capacity_);
  for (int i = 0; i < other.count_; ++i) copied[static_cast<std::size_t>(i)] = other.slot(i);
  items_ = std::move(copied);
  count_ = other.count_;
  capacity_ = other.capacity_;
  return *this;
}

template <typename T>
CheckedVector<T>& CheckedVector<T>::operator=(CheckedVector&& other) noexcept {
  if (this == &other) return *this;
  items_ = std::move(other.items_);
  count_ = std::exchange(other.count_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  return *this;
}

template <typename T>
void CheckedVector<T>::pushBack(const T& value) {
  if (count_ < capacity_) {
    slot(count_) = value;
  } else {
    if (capacity_ > INT_MAX / 2) failFast("CheckedVector cannot grow beyond its int size");
    T saved = value;  // `value` may live in the storage that reserve() releases
    reserve(capacity_ == 0 ? 2 : 2 * capacity_);
    slot(count_) = std::move(saved);
  }
  ++count_;
}

template <typename T>
void CheckedVector<T>::resize(int n) {
  if (n < 0) failFast("CheckedVector size must not be negative");
  if (n < count_) {
    count_ = n;
    return;
  }
  auto grown = newStorage(n);
  for (int i = 0; i < count_; ++i) grown[static_cast<std::size_t>(i)] = std::move(slot(i));
  items_ = std::move(grown);
  count_ = n;
  capacity_ = n;
}

}  // namespace tombala
