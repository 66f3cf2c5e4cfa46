// Names from files read as written on the screen: a CSV heading and file name in the fit
// layout's header and heading, HDF5 dataset and NetCDF variable names in the chooser, all
// UTF-8 decoded to the screen's own glyphs, one cell a character. Arrays that cannot be
// viewed are listed as such and cannot be chosen; an N-D array's header names its plane.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "choose_array.hpp"
#include "chooser.hpp"
#include "dataset_support.hpp"
#include "engine_session.hpp"
#include "fit_layout.hpp"
#include "hdf5_files.hpp"
#include "netcdf_files.hpp"
#include "open_file.hpp"
#include "pc/screen_text.hpp"

namespace dataset_tests {
namespace {

using engine_testing::Act;
using engine_testing::Snap;

class NamesOnScreen : public engine_testing::EngineTest {
 protected:
  // The file opened as matview opens it, viewed in the fit layout until the keys run out.
  void view_file(const std::string& path, const std::string& dataset = {}) {
    sources::FileOptions options;
    options.dataset = dataset;
    const auto file = sources::open_file(path, options);
    EXPECT_THROW(run(file->matrix()), testing_support::OutOfKeys);
  }
  // The chooser over the file's arrays, as matview shows it, until the keys run out.
  std::optional<std::size_t> choose(const std::string& title, const std::string& path) {
    const file_session::ArrayChoices choices =
        file_session::array_choices(sources::list_arrays(path));
    return chooser::choose(pc::screen_text(title), choices.lines, choices.refusals);
  }
  ScratchFolder folder_;
};

// A CSV file named in French with a heading in degrees: the header shows the file name, the
// heading the column's name right-aligned over its cells, as written; the cell is as wide
// as the name has characters (not bytes) plus one.
TEST_F(NamesOnScreen, CsvHeadingAndFileNameAsWritten) {
  const std::string path = folder_.file("données.csv");
  std::ofstream(path) << "temperature (°C),µm\n1.5,2\n";
  terminal(80, 25);
  script({Snap});
  view_file(path);
  const engine_testing::Shot& s = shot(0);
  EXPECT_NE(s.text[1].find("│ données.csv R8 1 Rows 2 Cols"), std::string::npos) << s.text[1];
  const std::string name = pc::screen_text("temperature (°C)");
  ASSERT_EQ(name.size(), 16u);
  constexpr int kLabels = 7;
  constexpr int kCell = 17;
  EXPECT_EQ(s.at(4, 1 + kLabels, kCell), " " + name) << s.text[4];
  EXPECT_EQ(s.at(4, 1 + kLabels + kCell, kCell),
            std::string(kCell - 2, ' ') + pc::screen_text("µm"));
  EXPECT_EQ(s.at(5, 1 + kLabels, kCell), fit::cell_text(engine::Kind::R8, kCell, 1.5));
  EXPECT_EQ(s.at(5, 1 + kLabels + kCell, kCell), fit::cell_text(engine::Kind::R8, kCell, 2.0));
  EXPECT_EQ(s.joined().find("■"), std::string::npos);
}

// Text the screen cannot draw or that is not UTF-8: one square a character or bad
// sequence, and the header keeps its layout (the position at the right edge) however
// long the title is in bytes.
TEST_F(NamesOnScreen, UndrawableAndIllFormedTextKeepsTheLayout) {
  std::vector<double> data(4, 1.0);
  engine::Matrix m = engine_testing::memory_matrix(engine::Kind::R8, 2, 2, data.data(), 8, 16);
  m.column_names = {"€ bad\xFF", "ok"};
  std::string title;
  for (int k = 0; k < 60; ++k) title += "α";
  m.title = title;
  terminal(80, 25);
  script({Snap});
  EXPECT_THROW(run(m), testing_support::OutOfKeys);
  const engine_testing::Shot& s = shot(0);
  const std::string header = s.inside(1);
  const std::string right = "= 1  R: 1 C: 1 ";
  EXPECT_EQ(header.substr(header.size() - right.size()), right) << s.text[1];
  // The title cut in characters: every cell up to the gap before the right part is alpha.
  const std::size_t alphas = header.find_first_not_of(pc::screen_text("α"), 1);
  EXPECT_EQ(header.substr(0, 1), " ");
  // Alphas up to two blanks before the right part.
  EXPECT_EQ(alphas, header.size() - right.size() - 2) << s.text[1];
  EXPECT_EQ(header.substr(alphas, 2), "  ");
  const char square = static_cast<char>(pc::kNoGlyph);
  // "€ bad\xFF" is 6 characters: the cell is the kind's 15 wide, the name right-aligned.
  EXPECT_EQ(s.at(4, 8, 15), std::string(9, ' ') + square + " bad" + square) << s.text[4];
}

// HDF5 dataset names in the chooser as written, an empty dataset listed as such: Enter on
// it says why and chooses nothing. The chosen N-D dataset's header shows its title and
// the plane shown.
TEST_F(NamesOnScreen, Hdf5NamesInTheChooserAndTheHeader) {
  const std::string path = folder_.file("données.h5");
  write_hdf5(path, {{"/cube", H5T_IEEE_F64LE, {2, 3, 4}, {}, pattern(24, true)},
                    {"/température", H5T_IEEE_F64LE, {2, 3}, {}, pattern(6, true)},
                    {"/vide", H5T_IEEE_F64LE, {0, 3}, {}, {}}});
  script({Snap, pc::keys::End, pc::keys::Enter, Snap, pc::keys::Home, pc::keys::Enter});
  EXPECT_EQ(choose("données.h5", path), 0u);
  const std::string listed = shot(0).joined();
  EXPECT_NE(listed.find("┤ données.h5 ├"), std::string::npos) << listed;
  EXPECT_NE(listed.find("/cube         2 x 3 x 4  f8 "), std::string::npos) << listed;
  EXPECT_NE(listed.find("/température  2 x 3      f8 "), std::string::npos) << listed;
  EXPECT_NE(listed.find("/vide         0 x 3      f8  empty "), std::string::npos) << listed;
  const std::string refused = shot(1).joined();
  EXPECT_NE(refused.find("/vide is empty (shape 0 x 3)"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("Enter: view"), std::string::npos);

  script({Snap});
  view_file(path, "/température");
  EXPECT_NE(shot(2).text[1].find("│ données.h5:/température R8 2 Rows 3 Cols "), std::string::npos)
      << shot(2).text[1];
  script({Snap});
  view_file(path, "/cube");
  EXPECT_NE(shot(3).text[1].find("│ données.h5:/cube R8 3 Rows 4 Cols  (at [0,:,:])"),
            std::string::npos)
      << shot(3).text[1];
}

// NetCDF variable names in the chooser as written (Greek letters the screen has, one it
// has not); a variable with no records is empty. The plane of a 3-D variable --at picks
// is in the header.
TEST_F(NamesOnScreen, NetcdfNamesInTheChooserAndThePlane) {
  const std::string path = folder_.file("σ.nc");
  write_netcdf(path, NC_NETCDF4,
               {{"", "température", NC_FLOAT, {3, 3}, {}, pattern(9, true), {}},
                {"grid", "Ωπ", NC_SHORT, {3, 2, 2}, {}, pattern(12, true), {}},
                {"", "ψ", NC_DOUBLE, {2}, {}, {1, 2}, {}},
                {"", "none", NC_DOUBLE, {0, 4}, {}, {}, {}}});
  script({Snap});
  EXPECT_THROW(choose("σ.nc", path), testing_support::OutOfKeys);
  const std::string listed = shot(0).joined();
  const std::string square = pc::cp437_to_utf8(pc::kNoGlyph);
  EXPECT_NE(listed.find("┤ σ.nc ├"), std::string::npos) << listed;
  EXPECT_NE(listed.find(" température "), std::string::npos) << listed;
  EXPECT_NE(listed.find(" grid/Ωπ "), std::string::npos) << listed;
  EXPECT_NE(listed.find(" " + square + "  "), std::string::npos) << listed;
  EXPECT_NE(listed.find("0 x 4      f8  empty"), std::string::npos) << listed;

  sources::FileOptions options;
  options.dataset = "grid/Ωπ";
  options.at = {2};
  const auto file = sources::open_file(path, options);
  EXPECT_EQ(file->matrix().note, "at [2,:,:]");
  script({Snap});
  EXPECT_THROW(run(file->matrix()), testing_support::OutOfKeys);
  EXPECT_NE(shot(1).text[1].find("│ σ.nc:grid/Ωπ I2 2 Rows 2 Cols  (at [2,:,:])"),
            std::string::npos)
      << shot(1).text[1];
}

}  // namespace
}  // namespace dataset_tests
