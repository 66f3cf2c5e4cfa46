// The HDF5 reader as a loadable module (matview_hdf5.so): the reader process of an HDF5
// file loads it, so that nothing else links the HDF5 library.
#include <optional>

#include "hdf5_file.hpp"
#include "hdf5_library.hpp"
#include "reader_module.hpp"
#include "reader_session.hpp"

namespace sources::isolated {

namespace {

std::optional<ReaderSession> session;

void start(SharedBlock& block, std::size_t memory_limit) {
  hdf5::detail::quiet_library();
  session.emplace(ArrayCalls{hdf5::list_datasets, hdf5::open_dataset, false}, block, memory_limit);
}

bool written_by_netcdf(const std::string& path) {
  try {
    return hdf5::written_by_netcdf(path);
  } catch (const std::exception&) {
    return false;  // the HDF5 reader then names what is wrong
  }
}

std::string answer(const std::string& request, bool& done) {
  return session->answer(request, done);
}

}  // namespace

}  // namespace sources::isolated

extern "C" __attribute__((visibility("default"))) const sources::isolated::ReaderModule*
matview_reader_module() {
  namespace isolated = sources::isolated;
  static const isolated::ReaderModule module{isolated::kReaderModuleVersion, "HDF5",
                                             isolated::start, isolated::written_by_netcdf,
                                             isolated::answer};
  return &module;
}
