# Warnings for our own code only; dependencies come in as system headers.
add_library(ck_warnings INTERFACE)
target_compile_options(ck_warnings INTERFACE -Wall -Wextra -Werror)
# GCC 12 reports std::string concatenation at -O3 as overlapping memcpy (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(ck_warnings INTERFACE -Wno-restrict)
endif()

set_property(GLOBAL PROPERTY CASUALKIT_LAYERS "")

# casualkit_layer(target folder [deps...]): one object library of every .cpp below folder.
function(casualkit_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    set(stub "${CMAKE_BINARY_DIR}/stubs/${target}_empty.cpp")
    # CONFIGURE writes only when the text changes, so reconfiguring rebuilds nothing.
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// ${folder}/ has no sources yet.\n")
    set(sources "${stub}")
  endif()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ck_engine_deps ${ARGN} PRIVATE ck_warnings)
  set_property(GLOBAL APPEND PROPERTY CASUALKIT_LAYERS ${target})
endfunction()

# casualkit_link_all(target): links every layer's objects into an executable.
function(casualkit_link_all target)
  get_property(layers GLOBAL PROPERTY CASUALKIT_LAYERS)
  target_link_libraries(${target} PRIVATE ${layers} ck_warnings)
endfunction()

add_library(ck_engine_deps INTERFACE)
