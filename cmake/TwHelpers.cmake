# tw_add_gtest(NAME SOURCES a.cc b.cc LIBS lib1 lib2)
# A GoogleTest executable; each TEST becomes one CTest case.
function(tw_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TW_TEST_BIN_DIR})
  target_compile_definitions(${name} PRIVATE
    TW_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    TW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TW_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# tw_add_e2e(NAME COMMAND cmd args...)
# An end-to-end test that runs the real programs from build/bin; TW_VERSION
# in its environment is the version they carry.
function(tw_add_e2e name)
  cmake_parse_arguments(T "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "TW_BIN_DIR=${CMAKE_BINARY_DIR}/bin;TW_SOURCE_DIR=${CMAKE_SOURCE_DIR};TW_VERSION=${PROJECT_VERSION}")
endfunction()
