// Copying elements out of the viewer: the highlighted cell or the marked block as
// tab-separated text for the terminal's clipboard (OSC 52), or the block written to a file
// as CSV, or as .npy when the name ends so. Every element's text is its exact text, so a
// value read back is the value copied.
#pragma once

#include <string>
#include <string_view>

#include "element_walk.hpp"

namespace fit {

// The most cells y puts on the clipboard: terminals cap what OSC 52 carries.
inline constexpr std::int64_t kClipboardCells = 100000;

// The rectangle's exact texts, tab between cells, newline between rows (none at the end).
// False with the reason when the source failed.
bool block_text(const engine::Matrix& matrix, const Rect& rect, std::string& text,
                std::string& failure);

// The terminal's sequence that puts text on its clipboard.
std::string clipboard_sequence(std::string_view text);

// Writes the rectangle to the file: .npy (any case) as an array of the matrix's element
// type, else CSV. Empty when written, else one line saying why (the file is then not left
// half written).
std::string write_block_file(const engine::Matrix& matrix, const Rect& rect,
                             const std::string& path);

}  // namespace fit
