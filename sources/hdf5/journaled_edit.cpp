/*
 * write_element_atomically performs one edit in a fixed order: it begins the journal, opens the
 * file through the journaled driver, writes and flushes one element, closes the file, and then
 * commits or rolls back the journal. The WriteSession ties these steps together: the driver
 * records failures and lock refusals in it, and once it has failed nothing more reaches the file,
 * so a rollback finds the file as the journal expects. refusal explains a failed opening.
 * locked_by_another_program and dataset_of_netcdf_variable only read the file.
 */
#include "journaled_edit.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "journaled_driver.hpp"

namespace sources::hdf5 {

namespace {

using detail::Id;

constexpr const char* kHeldByAnother = "another program has the file open";

// Why the library would not open the file for writing, in the user's terms.
std::string refusal(const detail::WriteSession& session, const std::string& path) {
  // Checked first, so the driver's record of another program's lock replaces the library's
  // wording.
  if (session.lock_refused) return kHeldByAnother;
  const std::string reason = detail::error_reason();
  if (reason.find("already open for write") != std::string::npos)
    return "the file is marked as open for writing (`h5clear -s " + path + "` clears the mark)";
  // A failure the driver recorded, such as the system's open error, takes precedence over the
  // library's stack.
  return session.failed ? session.failure : reason;
}

// Never destroyed: the library's own exit handler may still use them.
std::vector<std::unique_ptr<detail::WriteSession>>& kept_after_failed_close() {
  // Allocated and never deleted, so no static destructor runs before the library's exit handler.
  static auto* kept = new std::vector<std::unique_ptr<detail::WriteSession>>;
  return *kept;
}

}  // namespace

// Tests by taking an exclusive lock; a lock that is granted ends when the descriptor closes. Only
// EWOULDBLOCK counts as locked, and a file that cannot be opened counts as not locked.
bool locked_by_another_program(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return locked;
}

EditOutcome write_element_atomically(const std::string& path, const std::string& dataset,
                                     hid_t memory_type, const std::vector<hsize_t>& position,
                                     const void* value) {
  EditOutcome outcome;
  // The library may keep a file whose closing failed and try again at exit; the session
  // then outlives this call so that its refusal to write still holds.
  auto owned = std::make_unique<detail::WriteSession>();
  detail::WriteSession& session = *owned;
  // If beginning the journal fails, nothing was opened, so there is nothing to roll back.
  if (const auto why = session.journal.begin(path)) {
    outcome.message = "HDF5: " + *why + "; nothing is stored";
    return outcome;
  }
  Id file(H5Fopen(path.c_str(), H5F_ACC_RDWR, detail::journaled_access(session).get()), H5Fclose);
  if (!file.valid()) {
    const std::string why = refusal(session, path);
    // The journal was begun, so it is rolled back even though nothing was written.
    session.journal.roll_back();
    outcome.message = "HDF5: cannot write: " + why + "; nothing is stored";
    return outcome;
  }
  bool written = false;
  {
    Id data(H5Dopen2(file.get(), dataset.c_str(), H5P_DEFAULT), H5Dclose);
    Id space(data.valid() ? H5Dget_space(data.get()) : H5I_INVALID_HID, H5Sclose);
    // Selects one element: a count of 1 in every dimension starting at position, matched by a
    // one-element memory space. Example: position {3, 7} selects row 3, column 7.
    const std::vector<hsize_t> one(position.size(), 1);
    const hsize_t single = 1;
    Id memory(H5Screate_simple(1, &single, nullptr), H5Sclose);
    // The && chain stops at the first failure. The flush makes the library write its cached data
    // while any failure can still be caught here.
    written =
        space.valid() &&
        H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, position.data(), nullptr, one.data(),
                            nullptr) >= 0 &&
        H5Dwrite(data.get(), memory_type, memory.get(), space.get(), H5P_DEFAULT, value) >= 0 &&
        H5Fflush(file.get(), H5F_SCOPE_GLOBAL) >= 0;
  }
  // Whatever failed, the closing must write nothing more of this edit.
  if (!written) session.fail(detail::error_reason());
  // release() hands the id over so that its close result can be checked, and the Id does not close
  // it a second time.
  if (H5Fclose(file.release()) < 0) {
    session.fail(detail::error_reason());
    kept_after_failed_close().push_back(std::move(owned));
  }
  detail::error_reason();  // clears what the closing left on the stack
  // Commits only when nothing failed. A failed commit becomes the session's failure and goes
  // through the rollback below.
  if (!session.failed) {
    const auto not_committed = session.journal.commit();
    if (!not_committed) {
      outcome.ok = true;
      return outcome;
    }
    session.fail(*not_committed);
  }
  outcome.write_failed = true;
  outcome.reason = session.failure;
  // Returns a reason when the rollback could not finish; the message then says the journal
  // restores the file at its next opening.
  const auto not_undone = session.journal.roll_back();
  outcome.message = "HDF5: " + session.failure +
                    (not_undone ? "; not undone: the journal restores the file at its next opening"
                                : "; nothing is stored") +
                    "; the file is read-only now";
  return outcome;
}

}  // namespace sources::hdf5

namespace sources::hdf5 {

// Example: "g/x" gives "/g/x" and the renamed "/g/_nc4_non_coord_x". The renamed name is used only
// when that link exists; an open or lookup failure falls back to the plain name.
std::string dataset_of_netcdf_variable(const std::string& path, const std::string& variable) {
  const std::string plain = "/" + variable;
  const std::size_t slash = plain.rfind('/');
  const std::string renamed =
      plain.substr(0, slash + 1) + "_nc4_non_coord_" + plain.substr(slash + 1);
  detail::quiet_library();
  Id file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
  const bool renamed_exists =
      file.valid() && H5Lexists(file.get(), renamed.c_str(), H5P_DEFAULT) > 0;
  // Called only to clear whatever the lookup left on the error stack.
  detail::error_reason();
  return renamed_exists ? renamed : plain;
}

}  // namespace sources::hdf5
