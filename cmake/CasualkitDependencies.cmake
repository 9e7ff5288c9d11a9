# Every dependency is a Debian package installed by scripts/setup.sh; the web build takes
# its libraries from scripts/setup_web.sh (cmake/CasualkitWebDependencies.cmake).
if(EMSCRIPTEN)
  include(CasualkitWebDependencies)
else()
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  find_package(glm REQUIRED)
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(fmt REQUIRED)
  find_package(spdlog REQUIRED)
  find_package(SQLite3 REQUIRED)
  find_package(SDL2 CONFIG REQUIRED)
  find_package(CLI11 CONFIG QUIET)
  # Bullet's shipped CMake config has a broken include path; pkg-config is right.
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  # stb's pkg-config adds -lstb, which does not exist: take only its include path.
  pkg_check_modules(STB REQUIRED stb)
  add_library(ck_stb INTERFACE)
  target_include_directories(ck_stb SYSTEM INTERFACE ${STB_INCLUDE_DIRS})

  if(NOT TARGET CLI11::CLI11)
    find_path(CLI11_INCLUDE_DIR CLI/CLI.hpp REQUIRED)
    add_library(CLI11::CLI11 INTERFACE IMPORTED)
    target_include_directories(CLI11::CLI11 INTERFACE ${CLI11_INCLUDE_DIR})
endif()

set(CASUALKIT_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

target_link_libraries(ck_engine_deps INTERFACE
  glm::glm nlohmann_json::nlohmann_json fmt::fmt spdlog::spdlog SQLite::SQLite3
  SDL2::SDL2 PkgConfig::BULLET PkgConfig::GLES PkgConfig::EGL ck_stb Threads::Threads)
endif()
target_compile_definitions(ck_engine_deps INTERFACE GLM_ENABLE_EXPERIMENTAL SPDLOG_FMT_EXTERNAL)
# The source tree's assets folder reaches only the file that says it (the version likewise,
# in app/), so moving the tree or bumping the version rebuilds one file, not all of them.
set_source_files_properties("${CMAKE_SOURCE_DIR}/engine/assets/asset_root.cpp" PROPERTIES
  COMPILE_DEFINITIONS "CASUALKIT_SOURCE_ASSETS=\"${CMAKE_SOURCE_DIR}/assets\"")
