# Stops the configuration with the Debian package to install when a dependency is missing.
function(matview_require found package what)
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found: install the Debian package '${package}' (apt-get install ${package})")
  endif()
endfunction()

set(CURSES_NEED_WIDE TRUE)
find_package(Curses QUIET)
matview_require(CURSES_FOUND libncurses-dev "ncursesw (wide-character curses)")

if(MATVIEW_TESTS)
  find_package(GTest QUIET)
  matview_require(GTest_FOUND libgtest-dev "GoogleTest")
  find_program(TMUX_PROGRAM tmux)
  matview_require(TMUX_PROGRAM tmux "tmux (runs the end-to-end tests)")
endif()
if(MATVIEW_BENCH)
  find_package(benchmark QUIET)
  matview_require(benchmark_FOUND libbenchmark-dev "Google Benchmark")
endif()

# The dataset readers: HDF5 and NetCDF through their C libraries.
find_package(HDF5 QUIET COMPONENTS C)
matview_require(HDF5_FOUND libhdf5-dev "HDF5 (the C library and its headers)")
find_package(PkgConfig QUIET)
matview_require(PKG_CONFIG_FOUND pkg-config "pkg-config (finds the NetCDF library)")
pkg_check_modules(NETCDF QUIET IMPORTED_TARGET netcdf)
matview_require(NETCDF_FOUND libnetcdf-dev "NetCDF (the C library and its headers)")
