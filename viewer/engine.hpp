// The view engine: shows any matrix (one of the four element kinds, 64-bit counts, memory
// with signed strides or a block source, labels, read-only) in one of two layouts: classic
// (the exact 80 x 25 screens of dcview) or fit (the terminal's size). dcview is the engine
// with column-major strides, 16-bit counts, labels from 1 and the classic layout.
//
// Nothing in the engine grows with the matrix: a redraw reads the visible block once (one
// read_block call for a block source), a key costs the same for 10 cells and for 2^62.
#pragma once

#include <string>
#include <string_view>

#include "matrix.hpp"

namespace engine {

enum class Layout { Classic, Fit };

// The fit layout's quit questions: the hosts' (they return to a menu of theirs), and the one
// of the front doors that end the program or give the prompt back (matview FILE, Python,
// gdb). The classic layout always asks the hosts' question.
inline constexpr std::string_view kReturnToMenuQuestion = "Return To Main Menu ?(Y/N): ";
inline constexpr std::string_view kQuitMatviewQuestion = "Quit matview? (Y/N) ";

// The fit layout's number formats (F cycles them in this order). Classic keeps the classic
// layout's texts; the others read as numpy prints.
enum class NumberFormat { Auto, Classic, Scientific, Fixed, Shortest };

struct ViewOptions {
  Layout layout = Layout::Fit;
  std::string_view quit_question = kReturnToMenuQuestion;
  // The fit layout's first number format: classic for hosts, auto for the front doors.
  NumberFormat number_format = NumberFormat::Classic;
  // Fit layout: open in the overview of the whole matrix instead of the grid.
  bool overview = false;
  // Fit layout: compare the matrix with this one of the same shape, element by element;
  // elements that differ by more than atol + rtol * |other| are marked (NaN equals NaN).
  const Matrix* compare_with = nullptr;
  double rtol = 0;
  double atol = 0;
};

// The layout a host gets without asking: Fit when the environment has MATVIEW_LAYOUT=fit,
// otherwise Classic.
Layout layout_from_environment();

// Runs the viewer on the current machine until the user confirms Quit, then restores the
// screen as it was. Classic needs rows and cols of at most 32767 (the caller checks).
void view(const Matrix& matrix, const ViewOptions& options);

// The fit layout's keys, one line each ("G                go to a row and column"), every
// line after indent: the list of the help window, for manuals.
std::string fit_keys_text(std::string_view indent);

}  // namespace engine
