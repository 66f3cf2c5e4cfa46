// A mapped .npy file that another program cuts short, deletes or replaces while it is open:
// reads and edits end with a message (no SIGBUS), and no edit goes to a file that is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "mapping_guard.hpp"
#include "npy_writer.hpp"
#include "source_fixture.hpp"

namespace {

using source_test::edit;

class NpyOtherWriter : public source_test::FileFolder {
 protected:
  // A 2000 x 3 matrix of doubles: its data spans several pages.
  std::string write_matrix() {
    std::vector<double> values(6000);
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<double>(k);
    bytes = source_test::npy_file(1, source_test::npy_dictionary("<f8", false, {2000, 3}),
                                  source_test::stored(values));
    return write("m.npy", bytes);
  }
  // Another program's command on the file, run by the shell.
  static void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0); }

  engine::SourceResult read_corner(const engine::Matrix& matrix) {
    double block[4] = {};
    return std::get<engine::BlockSource*>(matrix.access)->read_block(0, 0, 2, 2, block);
  }

  std::string bytes;
};

TEST_F(NpyOtherWriter, ACutShortFileEndsReadsAndEditsWithAMessage) {
  const std::string path = write_matrix();
  auto file = sources::open_file(path, {});
  const engine::Matrix& matrix = file->matrix();
  EXPECT_TRUE(read_corner(matrix).ok);
  run("truncate -s 0 " + path);
  const std::string message = "m.npy was cut short by another program: read-only now";
  EXPECT_EQ(read_corner(matrix).message, message);
  const engine::SourceResult edited = edit(matrix, 1999, 2, 5);
  EXPECT_FALSE(edited.ok);
  EXPECT_EQ(edited.message, message);
  // Grown back, it still takes nothing: the view stays read-only.
  run("truncate -s 100000 " + path);
  EXPECT_FALSE(edit(matrix, 0, 0, 5).ok);
}

TEST_F(NpyOtherWriter, AnAccessPastTheEndIsCaughtWhereTheSizeCheckCannotHelp) {
  // The race the size check leaves: the file shrinks between the check and the load.
  const std::string path = write("pages.bin", std::string(3 * 4096, 'x'));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  void* mapped = mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, fd, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  run("truncate -s 4096 " + path);
  struct Load {
    const volatile char* at;
    char got;
  };
  Load first{static_cast<const char*>(mapped), 0};
  Load beyond{static_cast<const char*>(mapped) + 2 * 4096, 0};
  const auto load = [](void* context) {
    auto& work = *static_cast<Load*>(context);
    work.got = *work.at;
  };
  EXPECT_TRUE(sources::run_guarded(load, &first));
  EXPECT_EQ(first.got, 'x');
  EXPECT_FALSE(sources::run_guarded(load, &beyond));
  // And again: the handler is in place for each access, not only the first.
  EXPECT_FALSE(sources::run_guarded(load, &beyond));
  munmap(mapped, 3 * 4096);
  ::close(fd);
}

TEST_F(NpyOtherWriter, EditsStopWhenTheFileIsDeletedOrReplaced) {
  struct Case {
    std::string command;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"rm -f {}", "m.npy was deleted: read-only now"},
      {"cp {} {}.new && mv -f {}.new {}", "m.npy was replaced by another file: read-only now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string path = write_matrix();
    auto file = sources::open_file(path, {});
    const engine::Matrix& matrix = file->matrix();
    ASSERT_TRUE(edit(matrix, 0, 0, 7).ok);
    std::string command = c.command;
    for (std::size_t at; (at = command.find("{}")) != std::string::npos;)
      command.replace(at, 2, path);
    run(command);
    const engine::SourceResult refused = edit(matrix, 0, 1, 8);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, c.message);
    EXPECT_FALSE(edit(matrix, 0, 2, 9).ok);
  }
}

}  // namespace
