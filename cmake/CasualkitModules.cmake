# The module seam. Every source folder is a module: one object library of its .cpp files
# (globbed with CONFIGURE_DEPENDS, so a new file needs no CMake edit), and one test program
# of tests/<folder>/ that links the module and only the modules it may use. See
# docs/adding_a_module.md.
#
#   casualkit_module(FOLDER [USES module...] [TESTS_USE module...] [FOLDERS folder...]
#                    [EXCLUDE file...] [NO_TARGET])
#
# FOLDER names the module (e.g. games/match3) and its target (ck_games_match3). USES lists
# the modules below it that it may include and link, by folder, or `engine` for every
# engine module, or ALL for every module declared so far (the program). What a used module
# may use is usable too: arrows point down. FOLDERS adds folders whose sources belong to
# the same module; EXCLUDE leaves files out (relative to the source root). TESTS_USE names
# modules above it that its test program links too, for tests that load files of their
# types (the files layer's): the module itself still may not include them. A module whose
# folder has no sources yet makes no target, so its line may come before its code.
# NO_TARGET declares the folder's reach for the layering check only (a test folder whose
# files its test program compiles).
#
# Object libraries, not static ones: a type registration in any file reaches every program
# that links the module, because every object file is linked. With CASUALKIT_SHARED_MODULES
# (the dev preset) each module is a shared library linked with the modules it may use
# instead: every test program would otherwise carry its own copy of everything below its
# module (hundreds of MB apiece with the sanitizers), and its link would copy it again.
# Test helpers (tests/...) stay object libraries either way.

set_property(GLOBAL PROPERTY CASUALKIT_MODULES "")
set_property(GLOBAL PROPERTY CASUALKIT_DECLARED "")
set_property(GLOBAL PROPERTY CASUALKIT_ENGINE_MODULES "")
set_property(GLOBAL PROPERTY CASUALKIT_TARGETS "")

function(_casualkit_target out folder)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} "ck_${name}" PARENT_SCOPE)
endfunction()

# The targets of module folders, skipping modules without sources.
function(_casualkit_targets out)
  set(result "")
  foreach(m ${ARGN})
    _casualkit_target(t ${m})
    if(TARGET ${t})
      list(APPEND result ${t})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Expands USES entries (folders, `engine`, ALL) into module folders.
function(_casualkit_expand out)
  set(result "")
  foreach(use ${ARGN})
    if(use STREQUAL "ALL")
      get_property(all GLOBAL PROPERTY CASUALKIT_MODULES)
      list(APPEND result ${all})
    elseif(use STREQUAL "engine")
      get_property(engine GLOBAL PROPERTY CASUALKIT_ENGINE_MODULES)
      list(APPEND result ${engine})
    else()
      get_property(known GLOBAL PROPERTY CASUALKIT_DECLARED)
      if(NOT use IN_LIST known)
        message(FATAL_ERROR "casualkit_module: \"${use}\" is not a module declared above")
      endif()
      list(APPEND result ${use})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(casualkit_module folder)
  cmake_parse_arguments(PARSE_ARGV 1 M "NO_TARGET" "" "USES;TESTS_USE;FOLDERS;EXCLUDE")
  get_property(known GLOBAL PROPERTY CASUALKIT_DECLARED)
  if(folder IN_LIST known)
    message(FATAL_ERROR "casualkit_module: \"${folder}\" is declared twice")
  endif()
  _casualkit_expand(uses ${M_USES})
  # The closure: everything this module may reach, itself excluded.
  set(closure "")
  foreach(use ${uses})
    get_property(below GLOBAL PROPERTY CASUALKIT_CLOSURE_${use})
    list(APPEND closure ${use} ${below})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY CASUALKIT_CLOSURE_${folder} ${closure})
  # TESTS_USE modules are declared later, so they are resolved when the tests are.
  set_property(GLOBAL PROPERTY CASUALKIT_TESTS_USE_${folder} ${M_TESTS_USE})
  set_property(GLOBAL PROPERTY CASUALKIT_FOLDERS_${folder} ${folder} ${M_FOLDERS})
  if(NOT folder MATCHES "^tests/")  # test helpers are no part of the product (ALL)
    set_property(GLOBAL APPEND PROPERTY CASUALKIT_MODULES ${folder})
  endif()
  set_property(GLOBAL APPEND PROPERTY CASUALKIT_DECLARED ${folder})
  if(folder MATCHES "^engine/")
    set_property(GLOBAL APPEND PROPERTY CASUALKIT_ENGINE_MODULES ${folder})
  endif()

  if(M_NO_TARGET)
    return()
  endif()
  set(sources "")
  foreach(dir ${folder} ${M_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(file ${M_EXCLUDE})
    list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/${file}")
  endforeach()
  _casualkit_target(target ${folder})
  if(sources)
    if(CASUALKIT_SHARED_MODULES AND NOT folder MATCHES "^tests/")
      add_library(${target} SHARED ${sources})
      _casualkit_targets(below ${closure})
      target_link_libraries(${target} PUBLIC ${below})
    else()
      # What a module may use is linked into each program that links it
      # (casualkit_link_module), since an object library's objects do not pass from one
      # target to the next.
      add_library(${target} OBJECT ${sources})
    endif()
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ck_engine_deps PRIVATE ck_warnings)
    set_property(GLOBAL APPEND PROPERTY CASUALKIT_TARGETS ${target})
  endif()
endfunction()

# A module for every folder of `parent` that has no line of its own (a game module a
# colleague has just started), using `USES`; so new code builds and is layer-checked
# before its line is written.
function(casualkit_module_folders parent)
  cmake_parse_arguments(PARSE_ARGV 1 M "" "" "USES")
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${parent}/*")
  get_property(known GLOBAL PROPERTY CASUALKIT_DECLARED)
  foreach(child ${children})
    if(IS_DIRECTORY "${child}")
      file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${child}")
      if(NOT folder IN_LIST known)
        casualkit_module(${folder} USES ${M_USES})
      endif()
    endif()
  endforeach()
endfunction()

# Links modules and everything they may use into an executable (ALL: every module).
function(casualkit_link_module exe)
  set(modules "")
  foreach(m ${ARGN})
    if(m STREQUAL "ALL")
      get_property(all GLOBAL PROPERTY CASUALKIT_MODULES)
      list(APPEND modules ${all})
    else()
      get_property(below GLOBAL PROPERTY CASUALKIT_CLOSURE_${m})
      list(APPEND modules ${m} ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  _casualkit_targets(targets ${modules})
  target_link_libraries(${exe} PRIVATE ${targets} ck_engine_deps ck_warnings)
  if(CASUALKIT_SHARED_MODULES)
    # Every module's registrations, even of a module whose symbols the program never names.
    target_link_options(${exe} PRIVATE "LINKER:--no-as-needed")
  endif()
endfunction()

# Every module into one program (the program itself, benchmarks, fuzz targets).
function(casualkit_link_all exe)
  casualkit_link_module(${exe} ALL)
endfunction()

# What the test program of `module` links besides the module: its TESTS_USE modules (each
# with what it may use).
function(casualkit_tests_use out module)
  get_property(extra GLOBAL PROPERTY CASUALKIT_TESTS_USE_${module})
  set(result "")
  foreach(m ${extra})
    get_property(below GLOBAL PROPERTY CASUALKIT_CLOSURE_${m})
    list(APPEND result ${m} ${below})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Writes the module table the layering check reads: the module, the folders of its
# sources, every module it may reach, and what its tests may reach besides.
function(casualkit_write_module_table file)
  get_property(modules GLOBAL PROPERTY CASUALKIT_DECLARED)
  set(text "")
  foreach(m ${modules})
    get_property(folders GLOBAL PROPERTY CASUALKIT_FOLDERS_${m})
    get_property(closure GLOBAL PROPERTY CASUALKIT_CLOSURE_${m})
    casualkit_tests_use(tests ${m})
    string(REPLACE ";" " " folders "${folders}")
    string(REPLACE ";" " " closure "${closure}")
    string(REPLACE ";" " " tests "${tests}")
    string(APPEND text "${m}: ${folders} | ${closure} | ${tests}\n")
  endforeach()
  # CONFIGURE writes only when the text changes, so reconfiguring rebuilds nothing.
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}")
endfunction()
