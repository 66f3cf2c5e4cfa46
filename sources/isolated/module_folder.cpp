/*
 * Finds the folder holding the reader modules by looking up which mapped file contains this very
 * code, then resolving a folder relative to that file. The folder is worked out once and cached,
 * so module_path and module_missing always name the same folder that is searched.
 */
#include "module_folder.hpp"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sources::isolated {

namespace {

std::string real_path(const std::string& path) {
  char resolved[PATH_MAX];
  // An empty string when realpath fails, for example when the file does not exist.
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// The file this code was mapped from, as the kernel names it: the program, or the Python
// module when the viewer runs inside Python.
std::string loaded_from() {
  const auto here = reinterpret_cast<std::uintptr_t>(&loaded_from);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    // Each maps line starts with a hex range such as 7f00-7f80; a line that does not parse, or
    // whose range does not hold this function's address, is skipped.
    if (!(fields >> std::hex >> from >> dash >> to) || here < from || here >= to) continue;
    const std::size_t slash = line.find('/');
    // The mapped file's name starts at the first slash; a mapping with no file gives an empty
    // string.
    return slash == std::string::npos ? std::string() : real_path(line.substr(slash));
  }
  return {};
}

std::string module_folder() {
  static const std::string folder = [] {
    const std::filesystem::path object = loaded_from();
    const std::string tree = real_path(MATVIEW_BUILD_TREE);
    if (!tree.empty() && object.string().starts_with(tree + "/"))
      return std::string(MATVIEW_BUILD_MODULES);
    // Only code mapped from the executable itself takes the program-relative folder; any other
    // mapped file takes the Python-relative one.
    const bool program = object == real_path("/proc/self/exe");
    const std::filesystem::path relative =
        program ? MATVIEW_MODULES_FROM_PROGRAM : MATVIEW_MODULES_FROM_PYTHON;
    return (object.parent_path() / relative).lexically_normal().string();
  }();
  return folder;
}

}  // namespace

std::string module_name(Library library) {
  return library == Library::NetCdf ? "matview_netcdf.so" : "matview_hdf5.so";
}

std::string module_path(Library library) {
  return module_folder() + "/" + module_name(library);
}

std::string module_missing(Library library) {
  return library_name(library) + " support is not installed (" + module_name(library) +
         " not found in " + module_folder() + ")";
}

}  // namespace sources::isolated
