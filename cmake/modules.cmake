# One library per source folder: every .cpp/.h in the folder belongs to it, so adding a file needs no edit here.
#   qd_module(NAME DEPS <targets...>)   -> target qd_NAME
function(qd_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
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

# One test program per test folder, each test case a CTest test.
#   qd_test(NAME DEPS <targets...> [LABELS <labels...>])  -> executable test_NAME
function(qd_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE qd_test_main ${ARG_DEPS})
  # CMake 3.25 splits list values inside these PROPERTIES apart, so each property gets one value: the label is
  # the test program's name, and the environment comes from the shared test main (offscreen Qt, compiled-in
  # test data folder). Tests that need the session bus simply run inside the test session like all others.
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${name} TIMEOUT 120)
endfunction()

# A Google Benchmark program from every .cpp in the folder.
function(qd_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${sources})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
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
