# How the installed targets link. Included last, once every target exists.
set(matview_installed_targets matview_program matview python_module matview_hdf5 matview_netcdf)

# RUNPATH. CMake pads the build RUNPATH of a target it will rewrite at install with a trailing
# ':' (room for the install path), and an empty element makes the loader search the current
# folder. These targets are built with the RUNPATH they install with instead: the folders of
# the libraries they link outside the system's, absolute. The linked_libraries test reads
# every program, library and module of the build.
foreach(target ${matview_installed_targets})
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                             INSTALL_RPATH_USE_LINK_PATH ON)
endforeach()

# The C++ runtime inside the matview program: the loader then has none of libstdc++'s
# relocations to do at each start, and the program maps only the runtime it uses (a start of
# a few milliseconds, on a small file, is mostly loading). Not under the sanitizers, whose
# runtime intercepts the shared library's exception calls.
option(MATVIEW_STATIC_CXX_RUNTIME "Link the C++ runtime statically into the matview program" ON)
if(MATVIEW_STATIC_CXX_RUNTIME AND NOT MATVIEW_SANITIZE AND NOT MATVIEW_FUZZ)
  target_link_options(matview_program PRIVATE -static-libstdc++ -static-libgcc)
endif()
