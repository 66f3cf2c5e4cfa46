# cmake --install: the host library, the C and C++ headers, the Fortran module, a CMake
# package (find_package(matview CONFIG), target matview::matview) and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS matview EXPORT matviewTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(header_dir ${CMAKE_INSTALL_INCLUDEDIR}/matview)
install(FILES matview.h DESTINATION ${header_dir})
install(FILES
  ${PROJECT_SOURCE_DIR}/viewer/dc.hpp
  ${PROJECT_SOURCE_DIR}/window/window.hpp
  ${PROJECT_SOURCE_DIR}/numtext/numtext.hpp
  ${PROJECT_SOURCE_DIR}/console/screen.hpp
  ${PROJECT_SOURCE_DIR}/console/memblock.hpp
  ${PROJECT_SOURCE_DIR}/console/stop.hpp
  DESTINATION ${header_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/console/pc/ DESTINATION ${header_dir}/pc
  FILES_MATCHING PATTERN "*.hpp")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/console/terminal/ DESTINATION ${header_dir}/terminal
  FILES_MATCHING PATTERN "*.hpp")
if(CMAKE_Fortran_COMPILER)
  install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fortran/ DESTINATION ${header_dir}
    FILES_MATCHING PATTERN "*.mod")
endif()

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
