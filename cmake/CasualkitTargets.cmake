# Warnings for our own code only; dependencies come in as system headers.
add_library(ck_warnings INTERFACE)
target_compile_options(ck_warnings INTERFACE -Wall -Wextra -Werror)
# GCC 12 reports std::string concatenation at -O3 as overlapping memcpy (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(ck_warnings INTERFACE -Wno-restrict)
endif()
# clang's note that typeid(*p) evaluates p: off in the web build, where gcc's build is the gate.
if(EMSCRIPTEN)
  target_compile_options(ck_warnings INTERFACE -Wno-potentially-evaluated-expression)
endif()

add_library(ck_engine_deps INTERFACE)
