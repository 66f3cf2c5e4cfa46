# The HDF5 and NetCDF readers are loadable modules that only the reader process of such a file
# loads. They are installed in one folder under the library folder; the program and the
# Python module find it by fixed paths relative to their own files (module_folder.cpp), and
# a build tree's programs find the build's own modules.
set(MATVIEW_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/matview)
set(MATVIEW_BUILD_MODULE_DIR ${PROJECT_BINARY_DIR}/modules)

# From the installed program's folder, and from the installed Python package's folder (Debian's
# site folders, lib/python3/dist-packages and lib/python3.X/dist-packages, lie equally deep).
file(RELATIVE_PATH MATVIEW_MODULES_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${MATVIEW_MODULE_INSTALL_DIR})
if(MATVIEW_PYTHON_SITE_DIR)
  set(python_site ${MATVIEW_PYTHON_SITE_DIR})
else()
  set(python_site lib/python3/dist-packages)
endif()
if(NOT IS_ABSOLUTE ${python_site})
  set(python_site ${CMAKE_INSTALL_PREFIX}/${python_site})
endif()
file(RELATIVE_PATH MATVIEW_MODULES_FROM_PYTHON ${python_site}/matview
     ${CMAKE_INSTALL_PREFIX}/${MATVIEW_MODULE_INSTALL_DIR})

# A reader module: no "lib" prefix, only its entry exported, only the libraries it uses.
function(matview_reader_module target)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${MATVIEW_BUILD_MODULE_DIR})
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--as-needed)
  install(TARGETS ${target} LIBRARY DESTINATION ${MATVIEW_MODULE_INSTALL_DIR})
  # A Python-only install reads these files too.
  install(TARGETS ${target} LIBRARY DESTINATION ${MATVIEW_MODULE_INSTALL_DIR} COMPONENT python)
endfunction()
