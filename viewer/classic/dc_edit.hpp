// The classic Edit dialog over any cells.
#pragma once

#include <cstdint>
#include <string>

#include "cells.hpp"

namespace dc::detail {

// Reads a value of the kind on the prompt line and stores it into element (row, column)
// when the entry is accepted. Returns the store's message (a failure or a note), or empty.
std::string edit_cell(std::uint16_t WIDGRID, engine::detail::Cells& cells, std::int16_t KIND,
                      std::int64_t row, std::int64_t column);

}  // namespace dc::detail
