# The web build's libraries: SDL2, Bullet and SQLite built for WebAssembly by
# scripts/setup_web.sh from Debian's source packages, and the header-only libraries of the
# native packages (linked one by one into build/web-deps/include, not all of /usr/include).
set(CASUALKIT_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH
    "Folder scripts/setup_web.sh builds the web libraries into")
set(_web_prefix "${CASUALKIT_WEB_DEPS}/prefix")
foreach(lib SDL2 BulletDynamics BulletCollision LinearMath sqlite3)
  if(NOT EXISTS "${_web_prefix}/lib/lib${lib}.a")
    message(FATAL_ERROR "${_web_prefix}/lib/lib${lib}.a is missing: run scripts/setup_web.sh first")
  endif()
endforeach()

# Exceptions as WebAssembly instructions: small and fast, unlike the JavaScript emulation.
add_compile_options(-fwasm-exceptions -mtail-call)  # tail calls: coroutine symmetric transfer
# Its libc++ has coroutines only under <experimental/coroutine>, which clang 14 calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)

add_library(ck_web_headers INTERFACE)
target_include_directories(ck_web_headers SYSTEM INTERFACE
  "${CASUALKIT_WEB_DEPS}/include" "${CASUALKIT_WEB_DEPS}/include/stb" "${_web_prefix}/include"
  "${_web_prefix}/include/SDL2" "${_web_prefix}/include/bullet")
add_library(ck_stb INTERFACE)
add_library(CLI11::CLI11 INTERFACE IMPORTED)

set(CASUALKIT_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

target_link_libraries(ck_engine_deps INTERFACE ck_web_headers
  "${_web_prefix}/lib/libSDL2.a" "${_web_prefix}/lib/libBulletDynamics.a"
  "${_web_prefix}/lib/libBulletCollision.a" "${_web_prefix}/lib/libLinearMath.a"
  "${_web_prefix}/lib/libsqlite3.a")
# fmt as headers only: the web build has no compiled fmt library.
target_compile_definitions(ck_engine_deps INTERFACE FMT_HEADER_ONLY)
target_link_options(ck_engine_deps INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
