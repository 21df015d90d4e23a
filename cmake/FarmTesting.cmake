# farm_add_test(NAME SOURCES ... LIBS ...): one GoogleTest program whose cases ctest runs apart.
include(GoogleTest)
if(FARM_BUILD_TESTS)
  enable_testing()
endif()

function(farm_add_test name)
  if(NOT FARM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "FARM_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
