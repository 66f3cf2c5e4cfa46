# RUNPATH of the installed targets. CMake pads the build RUNPATH of a target it will rewrite
# at install with a trailing ':' (room for the install path), and an empty element makes the
# loader search the current folder. These targets are built with the RUNPATH they install
# with instead: the folders of the libraries they link outside the system's, absolute.
# Included last, once every target exists; the runpath test reads every program and module.
set(matview_installed_targets matview_program matview python_module matview_hdf5 matview_netcdf)
foreach(target ${matview_installed_targets})
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                             INSTALL_RPATH_USE_LINK_PATH ON)
endforeach()
