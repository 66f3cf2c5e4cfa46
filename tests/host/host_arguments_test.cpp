// The C and Fortran entries against bad arguments: the title read up to its NUL (never past
// the page it ends on), a NULL title shown blank, and a NULL pointer where one is needed
// answered with one line on standard error naming the routine and the argument, and nothing
// done: no key read, the screen as it was.
#include <gtest/gtest.h>
#include <matview/matview.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "machine_test.hpp"

extern "C" {
// The trailing size_t is the hidden length of the CHARACTER title.
void dcview_(float*, double*, int16_t*, int32_t*, const int16_t*, const int16_t*, const int16_t*,
             const char*, std::size_t);
// Like dcview_, but it answers whether the viewer ran, as the status test below shows.
int32_t matview_view_(float*, double*, int16_t*, int32_t*, const int16_t*, const int16_t*,
                      const int16_t*, const char*, std::size_t);
void wprint_(const uint16_t*, const char*, std::size_t);
}

namespace {

using testing_support::MachineTest;

// Reads the header line at the viewer's first key request, then quits with Q and Y.
class HeaderThenQuit : public pc::KeySource {
 public:
  // The header is read at the first key request, when the viewer has drawn its first screen and
  // waits.
  explicit HeaderThenQuit(std::function<std::string()> read_header)
      : read_header_(std::move(read_header)) {}
  pc::KeyPair next_key() override {
    if (keys_ == 0) header = read_header_();
    // The first call answers q and every later one y: quit, then confirm.
    return ++keys_ == 1 ? pc::KeyPair{0x10, 'q'} : pc::KeyPair{0x15, 'y'};
  }
  std::string header;

 private:
  std::function<std::string()> read_header_;
  int keys_ = 0;
};

// Each test calls the entries directly and reads back the screen and standard error.
class HostArguments : public MachineTest {
 protected:
  // The header the viewer shows for a 3 x 2 R4 matrix with this title (C entry).
  std::string header_for(const char* title) {
    // Row 1, columns 1 to 38 inclusive: a space, the title in 12 columns, then the kind and
    // counts, 38 characters in all.
    HeaderThenQuit keys([this] { return text_at(1, 1, 38); });
    machine().set_key_source(&keys);
    float matrix[6] = {1, 2, 3, 4, 5, 6};
    // kind 1 is shown as R4.
    const std::int16_t rows = 3, cols = 2, kind = 1;
    // Only the R4 pointer is given; the other kinds' pointers stay NULL.
    dcview(matrix, nullptr, nullptr, nullptr, &rows, &cols, &kind, title);
    return keys.header;  // inside the frame: title, kind, counts
  }
};

TEST_F(HostArguments, TitleEndingAtAPageEndIsReadUpToItsNulAndPadded) {
  // Two pages: the title's last byte ends the first, and the second is made unreadable.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* memory =
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* bytes = static_cast<char*>(memory);
  // Nothing readable after the title's NUL: reading twelve bytes would fault.
  ASSERT_EQ(mprotect(bytes + page, page, PROT_NONE), 0);
  // "ABC" and its NUL fill the last 4 bytes of the page, so reading up to the 12-character field
  // would touch the protected page.
  char* title = bytes + page - 4;
  std::memcpy(title, "ABC", 4);
  EXPECT_EQ(header_for(title), " ABC          R4     3 Rows     2 Cols");
  munmap(memory, 2 * page);
}

TEST_F(HostArguments, NullTitleIsBlankAndALongOneIsCutAtTwelve) {
  // NULL gives 13 blanks; a longer title keeps its first 12 characters, "MUCH TOO LON".
  EXPECT_EQ(header_for(nullptr), "              R4     3 Rows     2 Cols");
  EXPECT_EQ(header_for("MUCH TOO LONG A TITLE"), " MUCH TOO LON R4     3 Rows     2 Cols");
}

// name labels the trace; routine and argument are what the error line has to hold.
struct NullCase {
  const char* name;
  const char* routine;
  const char* argument;
  std::function<void()> call;
};

TEST_F(HostArguments, NullPointerReturnsAtOnceWithOneLineNamingRoutineAndArgument) {
  // Static, so the lambdas below use them without a capture.
  static float r4[4] = {1, 2, 3, 4};
  static std::int16_t i2[4] = {1, 2, 3, 4};
  static const std::int16_t two = 2, one = 1, three = 3, seven = 7;
  static std::uint16_t wid = 0;
  static std::int16_t row = 1, status = -9;
  // Each call passes exactly one NULL where a pointer is needed; the Fortran names show up in
  // upper case in the message.
  const NullCase cases[] = {
      {"array of kind R4", "dcview", "MATR4",
       [] { dcview(nullptr, nullptr, i2, nullptr, &two, &two, &one, "T"); }},
      {"array of kind I2", "dcview", "MATI2",
       [] { dcview(r4, nullptr, nullptr, nullptr, &two, &two, &three, "T"); }},
      {"NROWS", "dcview", "NROWS",
       [] { dcview(r4, nullptr, nullptr, nullptr, nullptr, &two, &one, "T"); }},
      {"NCOLS", "dcview", "NCOLS",
       [] { dcview(r4, nullptr, nullptr, nullptr, &two, nullptr, &one, "T"); }},
      {"KIND", "dcview", "KIND",
       [] { dcview(r4, nullptr, nullptr, nullptr, &two, &two, nullptr, "T"); }},
      {"Fortran KIND", "DCVIEW", "KIND",
       [] { dcview_(r4, nullptr, nullptr, nullptr, &two, &two, nullptr, "T", 1); }},
      {"WID of Wopen", "Wopen", "WID",
       [] { Wopen(nullptr, &seven, &seven, &one, &one, &two, &two, "", &one, &one, &one); }},
      {"WID of Wprint", "Wprint", "WID", [] { Wprint(nullptr, "text"); }},
      {"text of Wprint", "Wprint", "text", [] { Wprint(&wid, nullptr); }},
      {"Fortran text", "WPRINT", "text", [] { wprint_(&wid, nullptr, 4); }},
      {"WID of Wclose", "Wclose", "WID", [] { Wclose(nullptr); }},
      {"row of Wsetcp", "Wsetcp", "row", [] { Wsetcp(&wid, nullptr, &row); }},
      {"status of WgetI2", "WgetI2", "status", [] { WgetI2(&wid, nullptr); }},
      {"WID of WGETR8", "WGETR8", "WID", [] { WGETR8(nullptr, &status); }},
  };
  // A row of the host's own text, so any drawing by a refused call would change screen_text.
  fill_row(10, "the host's own screen");
  const std::string screen = screen_text();
  for (const NullCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    c.call();
    const std::string err = testing::internal::GetCapturedStderr();
    // Exactly one line per refused call.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(std::string(c.routine) + ": " + c.argument + " is a NULL pointer"),
              std::string::npos)
        << err;
    // Each refused call leaves the screen as it was before the loop.
    EXPECT_EQ(screen_text(), screen);
  }
  // status is the non-NULL output of the WGETR8 case; -9 shows nothing was stored into it.
  EXPECT_EQ(status, -9) << "nothing written through the other pointers";
  // No key was pressed, so this holds only if no call asked for one.
  expect_all_keys_read();  // none was asked for
}

// 0 when the viewer ran and was quit, 2 when the arguments were refused.
TEST_F(HostArguments, StatusEntryAnswersWhetherTheViewerRan) {
  std::int16_t matrix[2] = {5, 6};
  const std::int16_t rows = 2, cols = 1, i2 = 3, none = 0;
  press({"q", "y"});
  EXPECT_EQ(matview_view(nullptr, nullptr, matrix, nullptr, &rows, &cols, &i2, "STATUS"), 0);
  expect_all_keys_read();
  // Upper-case Q and Y quit as well; the Fortran call passes 7, the length of "FORTRAN".
  press({"Q", "Y"});
  EXPECT_EQ(matview_view_(nullptr, nullptr, matrix, nullptr, &rows, &cols, &i2, "FORTRAN", 7), 0);
  expect_all_keys_read();

  testing::internal::CaptureStderr();
  // Refused: KIND 0, a NULL matrix of kind 3, and a NULL NCOLS.
  EXPECT_EQ(matview_view(nullptr, nullptr, matrix, nullptr, &rows, &cols, &none, "T"), 2);
  EXPECT_EQ(matview_view(nullptr, nullptr, nullptr, nullptr, &rows, &cols, &i2, "T"), 2);
  EXPECT_EQ(matview_view(nullptr, nullptr, matrix, nullptr, &rows, nullptr, &i2, "T"), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  // One line for each of the three refused calls.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
  EXPECT_NE(err.find("matview_view: KIND 0"), std::string::npos) << err;
  // The matrix is unchanged.
  EXPECT_EQ(matrix[0], 5);
}

}  // namespace
