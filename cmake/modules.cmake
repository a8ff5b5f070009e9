# One library per source folder: every .cpp/.h in the folder and in its sub-folders belongs to it, so adding a
# file needs no edit here. A sub-folder with a CMakeLists.txt of its own is a module of its own and is left out,
# and so are the sub-folders named after EXCLUDE (sources of another target built in the same CMakeLists.txt).
#   qd_module(NAME DEPS <targets...> [EXCLUDE <sub-folders...>])   -> target qd_NAME
function(qd_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  qd_module_files(sources ${CMAKE_CURRENT_SOURCE_DIR} cpp "${ARG_EXCLUDE}")
  qd_module_files(headers ${CMAKE_CURRENT_SOURCE_DIR} h "${ARG_EXCLUDE}")
  if(sources)
    add_library(qd_${name} STATIC ${sources} ${headers})
    target_include_directories(qd_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qd_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(qd_${name} INTERFACE ${headers})
    target_include_directories(qd_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qd_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The files with the extension under `dir`, minus those of sub-folders (at any depth) that are modules of their own
# and of the `excluded` sub-folders.
function(qd_module_files out dir ext excluded)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.${ext})
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${dir}/CMakeLists.txt)
  set(own_dirs "")
  foreach(sub ${excluded})
    list(APPEND own_dirs "${dir}/${sub}/")
  endforeach()
  foreach(list ${own_lists})
    get_filename_component(own_dir ${list} DIRECTORY)
    if(NOT own_dir STREQUAL dir)
      list(APPEND own_dirs "${own_dir}/")
    endif()
  endforeach()
  set(kept "")
  foreach(file ${files})
    set(own FALSE)
    foreach(own_dir ${own_dirs})
      string(FIND "${file}" "${own_dir}" at)
      if(at EQUAL 0)
        set(own TRUE)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# One test program per test folder, each test case a CTest test.
#   qd_test(NAME DEPS <targets...> [LABELS <labels...>] [OWN_SESSION] [FIXTURE <name>] [TIMEOUT seconds])
#     -> executable test_NAME
# OWN_SESSION runs each test case (and the listing of them) in a test session of its own, with a keyring and an
# accessibility bus no other test uses (tools/with-test-session.sh --own). FIXTURE names a CTest fixture every
# test case needs (its set-up test runs first). TIMEOUT (120 unless given) is for a test that waits on real time,
# such as a kitchen's schedule.
function(qd_test name)
  cmake_parse_arguments(ARG "OWN_SESSION" "FIXTURE;TIMEOUT" "DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE qd_test_main ${ARG_DEPS})
  if(ARG_OWN_SESSION)
    # The test discovery runs a target's tests through its emulator, so the session wrapper goes there.
    set_target_properties(test_${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tools/with-test-session.sh;--own")
  endif()
  # CMake 3.25 splits list values inside these PROPERTIES apart, so each property gets one value: the label is
  # the test program's name, and the environment comes from the shared test main (offscreen Qt, compiled-in
  # test data folder). Tests that need the session bus simply run inside the test session like all others.
  set(fixture "")
  if(ARG_FIXTURE)
    set(fixture FIXTURES_REQUIRED ${ARG_FIXTURE})
  endif()
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${name} TIMEOUT ${ARG_TIMEOUT} ${fixture})
endfunction()

# A Google Benchmark program from every .cpp in the folder.
function(qd_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${sources})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  # What benchmark programs share lives in bench/common/.
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, so new layers and parts join the build by existing.
function(qd_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
