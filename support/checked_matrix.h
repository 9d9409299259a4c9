// A fixed rows-by-columns array made of checked vectors; a bad row index ends the process.
#pragma once

#include "checked_vector.h"

namespace tombala {

// Element (r, c) is reached as `matrix[r][c]`: the row index is checked here and the
// column index by the row's own CheckedVector, so every element access is checked.
// Invariant: numRows() rows, each of size numColumns().
template <typename T>
class CheckedMatrix {
 public:
  // Every element equals `fill`. Negative dimensions are a bug and end the process.
  CheckedMatrix(int rows, int columns, const T& fill)
      : rowCount_(rows), columnCount_(columns), rows_(rows) {
    for (int i = 0; i < rowCount_; ++i) {
      CheckedVector<T>& row = rows_[i];
      row.resize(columns);
      for (int c = 0; c < columns; ++c) row[c] = fill;
    }
  }

  int numRows() const { return rowCount_; }
  int numColumns() const { return columnCount_; }

  // Row `k`, valid for 0 <= k < numRows(). Any other `k` writes
  // "Illegal matrix index: k max index = numRows()-1" to standard error and ends the
  // process with status 1.
  CheckedVector<T>& operator[](int k) {
    checkRow(k);
    return rows_[k];
  }
  const CheckedVector<T>& operator[](int k) const {
    checkRow(k);
    return rows_[k];
  }

 private:
  void checkRow(int k) const {
    if (k < 0 || k >= rowCount_) failIndex("matrix", k, rowCount_);
  }

  int rowCount_;
  int columnCount_;
  CheckedVector<CheckedVector<T>> rows_;
};

}  // namespace tombala
