// Sizes of the element kinds.
#include "matrix.hpp"

namespace engine {

// Sizes follow the bit widths in Kind's comments, so C8 takes two 4-byte floats and C16 two
// doubles; a value outside the enumerators gets 8.
std::size_t element_size(Kind kind) {
  switch (kind) {
    case Kind::I1:
    case Kind::U1:
    case Kind::Bool:
      return 1;
    case Kind::I2:
    case Kind::U2:
    case Kind::F2:
      return 2;
    case Kind::R4:
    case Kind::I4:
    case Kind::U4:
      return 4;
    case Kind::R8:
    case Kind::I8:
    case Kind::U8:
    case Kind::C8:
      return 8;
    case Kind::C16:
      return 16;
  }
  return 8;
}

}  // namespace engine
