// Another program on the same file, for the tests that need a second process:
//   edit PATH NAME R C V ...  opens the dataset or variable as matview does, makes each edit
//                             and prints "ok" or "fail MESSAGE" for each, then "value R C V"
//                             for each edited cell as the viewer reads it, then "done"
//   read PATH NAME R C        reads one element with the HDF5 library: "value V" or "fail"
//   create PATH [latest]      writes /data, 200 x 200 f8 in gzip chunks of 32 x 32; a PATH
//                             ending in .nc is a netCDF-4 file made with the NetCDF library
//   check PATH NAME           reads the whole dataset with the HDF5 library (a .nc file's
//                             variable with the NetCDF library): "whole" or "fail"
//   hold PATH                 holds the HDF5 file open for writing until stdin ends
//   swmr PATH NAME            opens the file as a single-writer/multiple-reader writer;
//                             each stdin line "R C V" writes and flushes an element ("ok")
#include <hdf5.h>
#include <netcdf.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "hdf5_file.hpp"
#include "netcdf_file.hpp"

namespace {

bool netcdf_path(const std::string& path) {
  // The length test needs at least one character before the suffix: "a.nc" counts as netCDF, ".nc"
  // alone does not.
  return path.size() > 3 && path.substr(path.size() - 3) == ".nc";
}

std::vector<double> created_values() {
  std::vector<double> values(200 * 200);
  // Element k in row-major order holds k + 0.25, so cell (r, c) is 200r + c + 0.25; (20, 17) holds
  // 4017.25, and a reader can check any cell from its position alone.
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<double>(k) + 0.25;
  return values;
}

int edit(const std::string& path, const std::string& name, int argc, char** argv) {
  sources::FileOptions options;
  options.dataset = name;
  const bool netcdf = netcdf_path(path);
  std::unique_ptr<sources::OpenedFile> opened;
  try {
    opened = netcdf ? sources::netcdf::open_variable(path, options)
                    : sources::hdf5::open_dataset(path, options);
  } catch (const sources::FileError& e) {
    std::cout << "fail " << e.what() << std::endl;
    return 1;
  }
  if (!opened->matrix().note.empty()) std::cout << "note " << opened->matrix().note << std::endl;
  // std::get throws std::bad_variant_access if the opened matrix's access holds anything other
  // than a BlockSource pointer; edits go through the same block source the viewer uses.
  auto* source = std::get<engine::BlockSource*>(opened->matrix().access);
  // Arguments are consumed as R C V triples, and the bound i + 2 < argc drops an incomplete
  // trailing group: with argc 5, only the triple at 0 runs and the last two arguments are ignored.
  for (int i = 0; i + 2 < argc; i += 3) {
    const double value = std::atof(argv[i + 2]);
    const auto result = source->write_cell(std::atoll(argv[i]), std::atoll(argv[i + 1]), &value);
    // Prints one status line per triple, in argument order, before any read-back, so a caller can
    // pair the n-th "ok" with the n-th edit.
    std::cout << (result.ok ? "ok" : "fail " + result.message) << std::endl;
  }
  // All cells are read back only after every write, so a cell edited twice shows its last value as
  // the viewer now sees it.
  for (int i = 0; i + 2 < argc; i += 3) {
    double value = 0;
    const auto result =
        source->read_block(std::atoll(argv[i]), std::atoll(argv[i + 1]), 1, 1, &value);
    std::cout << "value " << argv[i] << " " << argv[i + 1] << " ";
    if (result.ok) {
      // %.17g gives enough digits for a double to round-trip, so a test can compare exactly, e.g.
      // 4242.125.
      std::printf("%.17g", value);
      std::fflush(stdout);
    } else {
      std::cout << "fail " << result.message;
    }
    std::cout << std::endl;
  }
  std::cout << "done" << std::endl;
  return 0;
}

int read(const std::string& path, const std::string& name, hsize_t row, hsize_t col) {
  // Turns off the library's automatic error printing, so a failure appears only as the "fail" line
  // below.
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file < 0) {
    std::cout << "fail open" << std::endl;
    return 1;
  }
  const hid_t dataset = H5Dopen2(file, name.c_str(), H5P_DEFAULT);
  const hid_t space = H5Dget_space(dataset);
  const hsize_t start[2] = {row, col};
  const hsize_t one[2] = {1, 1};
  // Selects the single element at (row, col) in the file; the 1-D one-element memory space below
  // has the same element count, which H5Dread requires.
  H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, one, nullptr);
  const hid_t memory = H5Screate_simple(1, one, nullptr);
  double value = 0;
  // H5T_NATIVE_DOUBLE makes the library convert from whatever type is stored.
  const bool ok = H5Dread(dataset, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, &value) >= 0;
  H5Sclose(memory);
  H5Sclose(space);
  H5Dclose(dataset);
  H5Fclose(file);
  if (!ok) {
    std::cout << "fail read" << std::endl;
    return 1;
  }
  std::printf("value %.17g\n", value);
  return 0;
}

// The same variable, made by the NetCDF library: data(200, 200), chunked and compressed.
int create_netcdf(const std::string& path) {
  int ncid = -1;
  int dims[2] = {-1, -1};
  int varid = -1;
  // 32 x 32 chunks over 200 x 200 give 7 chunks per axis, 49 in all, the last row and column of
  // chunks partly used.
  const std::size_t chunk[2] = {32, 32};
  const std::vector<double> values = created_values();
  // The && chain stops at the first failing call; if nc_create fails, ncid stays -1 and the close
  // below is skipped.
  const bool ok = nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &ncid) == NC_NOERR &&
                  nc_def_dim(ncid, "rows", 200, &dims[0]) == NC_NOERR &&
                  nc_def_dim(ncid, "cols", 200, &dims[1]) == NC_NOERR &&
                  nc_def_var(ncid, "data", NC_DOUBLE, 2, dims, &varid) == NC_NOERR &&
                  nc_def_var_chunking(ncid, varid, NC_CHUNKED, chunk) == NC_NOERR &&
                  nc_def_var_deflate(ncid, varid, 0, 1, 6) == NC_NOERR &&
                  nc_enddef(ncid) == NC_NOERR &&
                  nc_put_var_double(ncid, varid, values.data()) == NC_NOERR;
  // The file is closed even when a step failed, and a failed close also makes the result 1.
  const bool closed = ncid >= 0 && nc_close(ncid) == NC_NOERR;
  return ok && closed ? 0 : 1;
}

int check_netcdf(const std::string& path, const std::string& name) {
  int ncid = -1;
  int varid = -1;
  std::vector<double> values(200 * 200);
  const bool opened = nc_open(path.c_str(), NC_NOWRITE, &ncid) == NC_NOERR;
  const bool ok = opened && nc_inq_varid(ncid, name.c_str(), &varid) == NC_NOERR &&
                  nc_get_var_double(ncid, varid, values.data()) == NC_NOERR;
  // Only a successful open is closed; a missing variable or failed read still reaches the close.
  if (opened) nc_close(ncid);
  std::cout << (ok ? "whole" : "fail") << std::endl;
  return ok ? 0 : 1;
}

int create(const std::string& path, bool latest) {
  if (netcdf_path(path)) return create_netcdf(path);
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  // Without latest, the library's default format bounds apply.
  if (latest) H5Pset_libver_bounds(access, H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
  // H5F_ACC_TRUNC replaces any existing file at path.
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access);
  const hsize_t shape[2] = {200, 200};
  const hsize_t chunk[2] = {32, 32};
  const hid_t space = H5Screate_simple(2, shape, nullptr);
  const hid_t creation = H5Pcreate(H5P_DATASET_CREATE);
  H5Pset_chunk(creation, 2, chunk);
  H5Pset_deflate(creation, 6);
  const hid_t dataset =
      H5Dcreate2(file, "/data", H5T_IEEE_F64LE, space, H5P_DEFAULT, creation, H5P_DEFAULT);
  const std::vector<double> values = created_values();
  const bool ok =
      H5Dwrite(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
  H5Dclose(dataset);
  H5Pclose(creation);
  H5Sclose(space);
  H5Fclose(file);
  H5Pclose(access);
  return ok ? 0 : 1;
}

int check(const std::string& path, const std::string& name) {
  if (netcdf_path(path)) return check_netcdf(path, name);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  // Each handle is opened only if the previous one succeeded, so a missing file or dataset flows
  // through to "fail" and only valid handles are closed.
  const hid_t dataset = file < 0 ? -1 : H5Dopen2(file, name.c_str(), H5P_DEFAULT);
  const hid_t space = dataset < 0 ? -1 : H5Dget_space(dataset);
  const hssize_t count = space < 0 ? 0 : H5Sget_simple_extent_npoints(space);
  std::vector<double> values(static_cast<std::size_t>(count));
  // A dataset with zero elements also reports "fail", since count must be positive before any
  // read.
  const bool ok = count > 0 && H5Dread(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                                       values.data()) >= 0;
  if (space >= 0) H5Sclose(space);
  if (dataset >= 0) H5Dclose(dataset);
  if (file >= 0) H5Fclose(file);
  std::cout << (ok ? "whole" : "fail") << std::endl;
  return ok ? 0 : 1;
}

int hold(const std::string& path) {
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  // "held" tells the caller the file is open for writing before it goes on.
  std::cout << (file >= 0 ? "held" : "fail open") << std::endl;
  std::string line;
  // Lines are discarded; only the end of input, or the process being killed, ends the hold.
  while (std::getline(std::cin, line)) {
  }
  if (file >= 0) H5Fclose(file);
  return file >= 0 ? 0 : 1;
}

int swmr(const std::string& path, const std::string& name) {
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  // Starting SWMR writing requires a file opened with the latest format bounds.
  H5Pset_libver_bounds(access, H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, access);
  const hid_t dataset = H5Dopen2(file, name.c_str(), H5P_DEFAULT);
  if (file < 0 || dataset < 0 || H5Fstart_swmr_write(file) < 0) {
    std::cout << "fail open" << std::endl;
    return 1;
  }
  // "writing" signals that SWMR mode is on and input lines are now accepted.
  std::cout << "writing" << std::endl;
  hsize_t row = 0;
  hsize_t col = 0;
  double value = 0;
  // The loop ends at end of input or at the first token that does not parse as R C V.
  while (std::cin >> row >> col >> value) {
    // A fresh file dataspace per line carries that line's one-element selection.
    const hid_t space = H5Dget_space(dataset);
    const hsize_t start[2] = {row, col};
    const hsize_t one[2] = {1, 1};
    H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, one, nullptr);
    const hid_t memory = H5Screate_simple(1, one, nullptr);
    const bool ok = H5Dwrite(dataset, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, &value) >= 0 &&
                    H5Dflush(dataset) >= 0;
    H5Sclose(memory);
    H5Sclose(space);
    std::cout << (ok ? "ok" : "fail write") << std::endl;
  }
  H5Dclose(dataset);
  H5Fclose(file);
  H5Pclose(access);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // args drops the program name, so args[0] is the command.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // For "edit PATH NAME R C V", argv + 4 starts at R and argc - 4 counts the remaining arguments,
  // so "edit f.h5 /data 20 17 4242.125" passes three.
  if (args.size() >= 3 && args[0] == "edit") return edit(args[1], args[2], argc - 4, argv + 4);
  if (args.size() == 5 && args[0] == "read")
    return read(args[1], args[2], std::stoull(args[3]), std::stoull(args[4]));
  if (args.size() == 2 && args[0] == "hold") return hold(args[1]);
  if (args.size() == 3 && args[0] == "check") return check(args[1], args[2]);
  // Any third argument turns on the latest format, whatever its text; "create f.h5 latest" is the
  // intended form.
  if (args.size() >= 2 && args[0] == "create") return create(args[1], args.size() == 3);
  if (args.size() == 3 && args[0] == "swmr") return swmr(args[1], args[2]);
  // Exit status 2 marks an unrecognised command or argument count, apart from 1 for an operation
  // that failed.
  std::cerr << "usage: dataset_probe edit|read|hold|swmr ..." << std::endl;
  return 2;
}
