# Build trees configured before the modules had targets of their own keep the old all-in-one
# test programs and object folders (several GB with the sanitizers), which no rule builds any
# more and ninja never deletes. Removed once, at configure time; nothing here is rebuilt.
set(_casualkit_stale
  CMakeFiles/ck_engine.dir CMakeFiles/ck_games.dir
  stubs
  tests/ck_engine_tests tests/ck_games_tests tests/ck_gpu_tests tests/ck_render_tests
  tests/libck_test_support.a
  tests/CMakeFiles/ck_engine_tests.dir tests/CMakeFiles/ck_games_tests.dir
  tests/CMakeFiles/ck_gpu_tests.dir tests/CMakeFiles/ck_render_tests.dir
  tests/CMakeFiles/ck_test_support.dir
  app/CMakeFiles/ck_app.dir)
foreach(_path ${_casualkit_stale})
  if(EXISTS "${CMAKE_BINARY_DIR}/${_path}")
    file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/${_path}")
  endif()
endforeach()
