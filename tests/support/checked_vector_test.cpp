// Growth, resizing, copying and the fatal index check of CheckedVector and CheckedMatrix.
#include "checked_vector.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "checked_matrix.h"

namespace tombala {
namespace {

// Checks a growable vector and a matrix by comparing count, capacity and elements after each
// operation. The helper here appends 0, 10, 20 and so on, so a value shows which index it was
// appended at. Count and capacity are checked apart, because popping or shrinking lowers the count
// and leaves the storage as it was. The fatal checks run in a child process, since a bad index or
// size ends the process with status 1.
CheckedVector<int> filledWith(int n) {
  CheckedVector<int> vector;
  for (int i = 0; i < n; ++i) vector.pushBack(i * 10);
  return vector;
}

TEST(CheckedVectorTest, StartsEmptyWithoutStorage) {
  const CheckedVector<int> vector;
  EXPECT_EQ(vector.size(), 0);
  EXPECT_EQ(vector.capacity(), 0);
}

TEST(CheckedVectorTest, SizedConstructionDefaultConstructsEveryElement) {
  const CheckedVector<std::string> vector(3);
  EXPECT_EQ(vector.size(), 3);
  EXPECT_EQ(vector.capacity(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vector[i], "");
}

TEST(CheckedVectorTest, PushBackDoublesCapacityFromTwo) {
  // Capacity after each of the 15 appends: storage is acquired for 2, 4, 8 and 16.
  const int expected[] = {2, 2, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16};
  CheckedVector<int> vector;
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    vector.pushBack(i * 10);
    EXPECT_EQ(vector.size(), i + 1);
    EXPECT_EQ(vector.capacity(), expected[i]);
  }
  // Read back after the last growth: element 0 has by now moved from 2 slots to 4, 8 and 16.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(vector[i], i * 10);
}

TEST(CheckedVectorTest, PushBackOfOwnElementSurvivesGrowth) {
  CheckedVector<std::string> vector;
  // Two appends fill the capacity of 2, so the third must grow. This text lives on the heap, so
  // copying the argument after releasing the old storage would read freed memory.
  vector.pushBack("a long text that does not fit in a small string buffer");
  vector.pushBack("second");
  vector.pushBack(vector[0]);  // the storage is replaced while the argument lives in it
  ASSERT_EQ(vector.size(), 3);
  EXPECT_EQ(vector[2], vector[0]);
}

TEST(CheckedVectorTest, PopBackDropsTheLastElementAndStopsAtEmpty) {
  CheckedVector<int> vector = filledWith(2);
  vector.popBack();
  EXPECT_EQ(vector.size(), 1);
  EXPECT_EQ(vector[0], 0);
  vector.popBack();
  // The vector is already empty here, so the count must stay at 0 instead of falling to -1.
  vector.popBack();
  EXPECT_EQ(vector.size(), 0);
  EXPECT_EQ(vector.capacity(), 2);
}

TEST(CheckedVectorTest, ResizeShrinksCountOnlyButRegrowsToExactSize) {
  CheckedVector<int> vector = filledWith(15);
  vector.resize(5);
  EXPECT_EQ(vector.size(), 5);
  EXPECT_EQ(vector.capacity(), 16);

  // Between the count and the capacity: new storage of exactly that size.
  vector.resize(10);
  EXPECT_EQ(vector.size(), 10);
  EXPECT_EQ(vector.capacity(), 10);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vector[i], i * 10);
  // Positions 5 to 9 held 50 to 90 before the shrink; they read 0 now, so dropped values do not
  // come back.
  for (int i = 5; i < 10; ++i) EXPECT_EQ(vector[i], 0);

  vector.resize(10);  // an equal size also replaces the storage, keeping the elements
  EXPECT_EQ(vector.capacity(), 10);
  EXPECT_EQ(vector[4], 40);
}

TEST(CheckedVectorTest, ReserveKeepsTheCount) {
  CheckedVector<int> vector = filledWith(3);
  // Three appends gave a capacity of 4. Reserving takes exactly 20, where doubling would have
  // reached 32.
  vector.reserve(20);
  EXPECT_EQ(vector.size(), 3);
  EXPECT_EQ(vector.capacity(), 20);
  EXPECT_EQ(vector[2], 20);

  vector.reserve(5);  // smaller than the capacity: nothing changes
  EXPECT_EQ(vector.size(), 3);
  EXPECT_EQ(vector.capacity(), 20);
}

TEST(CheckedVectorTest, CopiesAreDeepAndMovesLeaveTheSourceEmpty) {
  CheckedVector<std::string> original;
  original.pushBack("x");
  CheckedVector<std::string> copy = original;
  copy[0] = "changed";
  EXPECT_EQ(original[0], "x");

  copy = original;
  EXPECT_EQ(copy[0], "x");
  EXPECT_EQ(copy.capacity(), original.capacity());

  CheckedVector<std::string> moved = std::move(original);
  EXPECT_EQ(moved[0], "x");
  EXPECT_EQ(original.size(), 0);  // NOLINT(bugprone-use-after-move): moved-from state
  EXPECT_EQ(original.capacity(), 0);
}

TEST(CheckedMatrixTest, EveryElementStartsAsTheFill) {
  const CheckedMatrix<std::string> matrix(3, 9, "");
  EXPECT_EQ(matrix.numRows(), 3);
  EXPECT_EQ(matrix.numColumns(), 9);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(matrix[r].size(), 9);
    EXPECT_EQ(matrix[r].capacity(), 9);
    for (int c = 0; c < 9; ++c) EXPECT_EQ(matrix[r][c], "");
  }

  CheckedMatrix<int> numbers(2, 4, 7);
  // If the rows shared storage, this write would also turn numbers[0][3] from 7 into 8.
  numbers[1][3] = 8;
  EXPECT_EQ(numbers[0][3], 7);
  EXPECT_EQ(numbers[1][3], 8);
}

// One read outside the elements: how many to append first, the index to ask for, and a regular
// expression for standard error. Its ^ and $ demand that the message is the whole output. The
// maximum index is the count less one, hence -1 for an empty vector.
struct BadIndexCase {
  int filled;
  int index;
  const char* message;
};

TEST(CheckedVectorDeathTest, BadIndexEndsTheProcessWithItsMessage) {
  const BadIndexCase cases[] = {
      {15, -1, "^Illegal vector index: -1 max index = 14\n$"},
      {15, 15, "^Illegal vector index: 15 max index = 14\n$"},  // capacity is 16
      {0, 0, "^Illegal vector index: 0 max index = -1\n$"},
  };
  for (const BadIndexCase& c : cases) {
    SCOPED_TRACE(c.index);
    const CheckedVector<int> vector = filledWith(c.filled);
    EXPECT_EXIT(static_cast<void>(vector[c.index]), ::testing::ExitedWithCode(1), c.message);
  }
}

TEST(CheckedVectorDeathTest, NegativeSizeIsFatal) {
  CheckedVector<int> vector;
  EXPECT_EXIT(vector.resize(-1), ::testing::ExitedWithCode(1), "size must not be negative");
}

TEST(CheckedMatrixDeathTest, BadRowOrColumnEndsTheProcessWithItsMessage) {
  CheckedMatrix<std::string> matrix(3, 9, "");
  EXPECT_EXIT(matrix[3], ::testing::ExitedWithCode(1), "^Illegal matrix index: 3 max index = 2\n$");
  EXPECT_EXIT(matrix[-1], ::testing::ExitedWithCode(1),
              "^Illegal matrix index: -1 max index = 2\n$");
  // Row 2 exists, so it is the row's own check that fails, and the message says vector, not
  // matrix.
  EXPECT_EXIT(matrix[2][9], ::testing::ExitedWithCode(1),
              "^Illegal vector index: 9 max index = 8\n$");
}

}  // namespace
}  // namespace tombala
