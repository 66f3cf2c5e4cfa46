# cmake --install: the host library, the public C and C++ headers, the Fortran module, a CMake
# package (find_package(matview CONFIG), target matview::matview) and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS matview EXPORT matviewTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Only the public headers, under include/matview/; the Fortran module's .mod beside its
# source, so that hosts built with another compiler can rebuild it.
set(header_dir ${CMAKE_INSTALL_INCLUDEDIR}/matview)
install(FILES
  ${PROJECT_SOURCE_DIR}/include/matview/matview.h
  ${PROJECT_SOURCE_DIR}/include/matview/export.h
  ${PROJECT_SOURCE_DIR}/include/matview/dc.hpp
  ${PROJECT_SOURCE_DIR}/include/matview/window.hpp
  matview.f90
  DESTINATION ${header_dir})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/fortran/matview.mod DESTINATION ${header_dir})

set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/matview)
install(EXPORT matviewTargets NAMESPACE matview:: DESTINATION ${cmake_dir})
configure_package_config_file(matviewConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/matviewConfig.cmake INSTALL_DESTINATION ${cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/matviewConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/matviewConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/matviewConfigVersion.cmake DESTINATION ${cmake_dir})

set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH PC_INCLUDE_FROM_PCDIR /root/${pc_dir} /root/${CMAKE_INSTALL_INCLUDEDIR})
configure_file(matview.pc.in ${CMAKE_CURRENT_BINARY_DIR}/matview.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/matview.pc DESTINATION ${pc_dir})
