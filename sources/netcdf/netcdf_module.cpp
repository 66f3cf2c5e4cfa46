// The NetCDF reader as a loadable module (matview_netcdf.so): the reader process of a
// NetCDF file (or of an HDF5 file that NetCDF wrote) loads it, so that nothing else links
// the NetCDF library.
#include <netcdf.h>

#include <optional>

#include "hdf5_library.hpp"
#include "netcdf_file.hpp"
#include "reader_module.hpp"
#include "reader_session.hpp"

namespace sources::isolated {

namespace {

std::optional<ReaderSession> session;

void start(SharedBlock& block, std::size_t memory_limit) {
  // NetCDF and the HDF5 reader turn HDF5's error printing off when they start; the
  // recorder of HDF5's errors under NetCDF's goes in after that.
  nc_initialize();
  hdf5::detail::quiet_library();
  session.emplace(ArrayCalls{netcdf::list_variables, netcdf::open_variable, true}, block,
                  memory_limit);
}

std::string answer(const std::string& request, bool& done) {
  return session->answer(request, done);
}

}  // namespace

}  // namespace sources::isolated

extern "C" __attribute__((visibility("default"))) const sources::isolated::ReaderModule*
matview_reader_module() {
  namespace isolated = sources::isolated;
  static const isolated::ReaderModule module{isolated::kReaderModuleVersion, "NetCDF",
                                             isolated::start, nullptr, isolated::answer};
  return &module;
}
