// Undo over every file source, through the real readers and writers: three Edits of a
// matrix file opened as matview opens it, then four undos; each says what it restored, and
// the file read back through its own library (numpy, HDF5, NetCDF; the project's reader for
// Matrix Market) holds its first values again. In a symmetric Matrix Market file the undo
// restores the mirror cell too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dataset_support.hpp"
#include "debian_python.hpp"
#include "engine_session.hpp"
#include "fit_layout.hpp"
#include "hdf5_files.hpp"
#include "netcdf_files.hpp"
#include "open_file.hpp"

namespace dataset_tests {
namespace {

using pc::keys::Down;
using pc::keys::Enter;
using pc::keys::Right;

using testing_support::kPython;
using testing_support::numpy_available;

// A symmetric 3 x 3 matrix, row-major: every format can hold it.
const std::vector<double> kValues = {1.5, 2.5, 3.5, 2.5, 5.5, 6.5, 3.5, 6.5, 9.5};

// Runs Python with numpy; its output, then "status N".
std::string python(const std::string& script) {
  FILE* pipe = popen((std::string(kPython) + " -c \"" + script + "\" 2>&1").c_str(), "r");
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  return output + "status " + std::to_string(pclose(pipe));
}

std::string numpy_list(const std::string& load) {
  return python("import numpy as np; print(" + load + ".ravel().tolist())");
}

const std::string kFirstValues = "[1.5, 2.5, 3.5, 2.5, 5.5, 6.5, 3.5, 6.5, 9.5]\nstatus 0";

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct FileCase {
  const char* name;
  const char* file;
  const char* dataset;
  bool needs_numpy;
  // Writes the file at the path.
  std::function<void(const std::string&)> write;
  // The file's values read back, once the viewer has closed it: kFirstValues when intact.
  std::function<std::string(const std::string&)> read_back;
  const char* mirror_note;  // what the undo of (1, 2) adds; "" for none
};

std::vector<FileCase> file_cases() {
  const auto write_text = [](std::string text) {
    return [text](const std::string& path) { std::ofstream(path) << text; };
  };
  const auto read_with_reader = [](const std::string& path) {
    const auto file = sources::open_file(path, {});
    auto* source = std::get<engine::BlockSource*>(file->matrix().access);
    std::vector<std::byte> block(9 * 8);
    source->read_block(0, 0, 3, 3, block.data());
    std::string list = "[";
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        list +=
            fit::exact_text(element(engine::Kind::R8, block, static_cast<std::size_t>(r + 3 * c)));
        if (r * 3 + c < 8) list += ", ";
      }
    return list + "]\nstatus 0";
  };
  const auto hdf5_list = [](const std::string& path) {
    std::string list = "[";
    for (hsize_t k = 0; k < 9; ++k)
      list += fit::exact_text(read_hdf5_element(path, "/m", {k / 3, k % 3})) + (k < 8 ? ", " : "");
    return list + "]\nstatus 0";
  };
  const auto netcdf_list = [](const std::string& path) {
    std::string list = "[";
    for (std::size_t k = 0; k < 9; ++k)
      list += fit::exact_text(read_netcdf_element(path, "m", {k / 3, k % 3})) + (k < 8 ? ", " : "");
    return list + "]\nstatus 0";
  };
  return {
      {"npy", "m.npy", "", true,
       [](const std::string& path) {
         python("import numpy as np; np.save('" + path +
                "', np.array([1.5, 2.5, 3.5, 2.5, 5.5, 6.5, 3.5, 6.5, 9.5]).reshape(3, 3))");
       },
       [](const std::string& path) { return numpy_list("np.load('" + path + "')"); }, ""},
      {"csv", "m.csv", "", true, write_text("1.5,2.5,3.5\n2.5,5.5,6.5\n3.5,6.5,9.5\n"),
       [](const std::string& path) {
         return numpy_list("np.loadtxt('" + path + "', delimiter=',')");
       },
       ""},
      {"symmetric Matrix Market", "m.mtx", "", false,
       write_text("%%MatrixMarket matrix coordinate real symmetric\n3 3 6\n1 1 1.5\n2 1 2.5\n"
                  "3 1 3.5\n2 2 5.5\n3 2 6.5\n3 3 9.5\n"),
       read_with_reader, ". Mirror cell (2, 1) changed too"},
      {"HDF5", "m.h5", "/m", false,
       [](const std::string& path) {
         write_hdf5(path, {{"/m", H5T_IEEE_F64LE, {3, 3}, {}, kValues}});
       },
       hdf5_list, ""},
      {"NetCDF", "m.nc", "m", false,
       [](const std::string& path) {
         write_netcdf(path, 0, {{"", "m", NC_DOUBLE, {3, 3}, {}, kValues, {}}});
       },
       netcdf_list, ""},
  };
}

class UndoOverFiles : public engine_testing::EngineTest,
                      public ::testing::WithParamInterface<FileCase> {};

TEST_P(UndoOverFiles, EveryEditIsUndoneInTheFile) {
  const FileCase& c = GetParam();
  if (c.needs_numpy && !numpy_available()) GTEST_SKIP() << "numpy for " << kPython;
  ScratchFolder folder;
  const std::string path = folder.file(c.file);
  c.write(path);
  ASSERT_EQ(c.read_back(path), kFirstValues) << "the file as written";

  sources::FileOptions options;
  options.dataset = c.dataset;
  auto file = sources::open_file(path, options);
  terminal(80, 25);
  const fit::Geometry g = fit::geometry_for(80, 25, file->matrix());
  const auto cell = [&](const engine_testing::Shot& s, int row, int col) {
    return s.word(g.cell_screen_row(row), col);
  };
  const auto prompt = [&](const engine_testing::Shot& s) {
    return trimmed(s.inside(3 + g.prompt_row));
  };
  script({Right, "E7", Enter, Down, "E8", Enter, "E9", Enter, engine_testing::Snap, "U",
          engine_testing::Snap, "U", engine_testing::Snap, "U", engine_testing::Snap, "U",
          engine_testing::Snap});
  EXPECT_THROW(run(file->matrix()), testing_support::OutOfKeys);
  const auto shown = [&](double value) {
    return trimmed(fit::cell_text(file->matrix().kind, g.cell_width, value));
  };

  EXPECT_EQ(cell(shot(0), 1, 2), shown(7));
  EXPECT_EQ(cell(shot(0), 2, 2), shown(9));
  // The edit of a symmetric file changed the mirror cell too.
  if (*c.mirror_note != '\0') {
    EXPECT_EQ(cell(shot(0), 2, 1), shown(7));
  }
  EXPECT_EQ(prompt(shot(1)), "Undone: R 2 C 2 back to 8");
  EXPECT_EQ(cell(shot(1), 2, 2), shown(8));
  EXPECT_EQ(prompt(shot(2)), "Undone: R 2 C 2 back to 5.5");
  EXPECT_EQ(prompt(shot(3)), "Undone: R 1 C 2 back to 2.5" + std::string(c.mirror_note));
  EXPECT_EQ(cell(shot(3), 1, 2), shown(2.5));
  EXPECT_EQ(cell(shot(3), 2, 1), shown(2.5));
  EXPECT_EQ(prompt(shot(4)), "Nothing to undo");

  // Text files keep their edits until saved; the others hold them already.
  if (file->has_unsaved_edits()) {
    EXPECT_EQ(file->save(), std::nullopt);
  }
  EXPECT_EQ(file->flush(), std::nullopt);
  file.reset();
  EXPECT_EQ(c.read_back(path), kFirstValues) << "the file after the undos";
}

INSTANTIATE_TEST_SUITE_P(Sources, UndoOverFiles, ::testing::ValuesIn(file_cases()),
                         [](const ::testing::TestParamInfo<FileCase>& param_info) {
                           std::string name;
                           for (const char ch : std::string(param_info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

}  // namespace
}  // namespace dataset_tests
