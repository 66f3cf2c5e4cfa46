// The plane of an N-D array that --at picks, chosen in one place for .npy, .npz, HDF5 and
// NetCDF alike: the last two dimensions at the leading indexes, zeros where none is given,
// a 1-D array as one column, and one wording for every mistake.
#include "array_plane.hpp"

#include <gtest/gtest.h>

namespace {

struct PlaneCase {
  std::vector<std::int64_t> shape;
  std::vector<std::int64_t> at;
  std::vector<std::int64_t> leading;  // when there is a plane
  std::int64_t rows = 0;
  std::int64_t cols = 0;
  std::string note;
  std::string error;  // when there is none
};

TEST(ArrayPlane, TheLastTwoDimensionsAtTheLeadingIndexes) {
  const std::int64_t most = engine::kMaxCount;
  const std::vector<PlaneCase> cases = {
      {{7}, {}, {}, 7, 1, "", ""},
      {{3, 4}, {}, {}, 3, 4, "", ""},
      {{2, 3, 4, 5}, {1, 2}, {1, 2}, 4, 5, "at [1,2,:,:]", ""},
      {{2, 3, 4, 5}, {1}, {1, 0}, 4, 5, "at [1,0,:,:]", ""},
      {{2, 3, 4}, {}, {0}, 3, 4, "at [0,:,:]", ""},
      {{2, 3, 4}, {1}, {1}, 3, 4, "at [1,:,:]", ""},
      {{5, most, 1}, {4}, {4}, most, 1, "at [4,:,:]", ""},
      {{}, {}, {}, 0, 0, "", "has no dimensions"},
      {{3, 4}, {0}, {}, 0, 0, "", "has 0 leading dimensions, --at gives 1 index"},
      {{2, 3, 4}, {0, 0}, {}, 0, 0, "", "has 1 leading dimension, --at gives 2 indexes"},
      {{2, 3, 4}, {2}, {}, 0, 0, "", "has 2 elements in dimension 1, --at asks for index 2"},
      {{2, 3, 4, 5},
       {1, -1},
       {},
       0,
       0,
       "",
       "has 3 elements in dimension 2, --at asks for index -1"},
      {{2, 0, 4}, {}, {}, 0, 0, "", "is empty (shape 2 x 0 x 4)"},
      {{most + 1}, {}, {}, 0, 0, "", "has more than 2147483647 rows or columns (shape 2147483648)"},
      {{2, 3, most + 1},
       {1},
       {},
       0,
       0,
       "",
       "has more than 2147483647 rows or columns (shape 2 x 3 x 2147483648)"},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(sources::shape_text(c.shape) + " at " + std::to_string(c.at.size()));
    const sources::PlaneOrError chosen = sources::make_plane(c.shape, c.at);
    ASSERT_EQ(chosen.plane.has_value(), c.error.empty()) << chosen.error;
    if (!chosen.plane) {
      EXPECT_EQ(chosen.error, c.error);
      continue;
    }
    EXPECT_EQ(chosen.plane->leading, c.leading);
    EXPECT_EQ(chosen.plane->rows, c.rows);
    EXPECT_EQ(chosen.plane->cols, c.cols);
    EXPECT_EQ(sources::plane_note(*chosen.plane), c.note);
  }
}

}  // namespace
