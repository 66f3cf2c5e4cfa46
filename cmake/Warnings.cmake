# Warnings and sanitizers apply to every target of the project.
# Implicit narrowing and shadowed names are warned of too: both hide real faults in code that
# moves between 8-, 16- and 32-bit screen and matrix values.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Wall> $<$<COMPILE_LANGUAGE:C,CXX>:-Wextra>
                    $<$<COMPILE_LANGUAGE:C,CXX>:-Wpedantic> $<$<COMPILE_LANGUAGE:C,CXX>:-Wconversion>
                    $<$<COMPILE_LANGUAGE:C,CXX>:-Wshadow>)
# Clang's -Wconversion takes in sign changes, which GCC's leaves out for C++; both compilers
# check the same code.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Wno-sign-conversion>)
endif()
if(MATVIEW_WERROR)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
endif()
if(MATVIEW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
