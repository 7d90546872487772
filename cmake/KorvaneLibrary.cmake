# One static library per source folder. Sources are found by glob so that adding a
# class pair needs no edit here; CONFIGURE_DEPENDS re-runs the glob on each build.
function(korvane_library name)
  cmake_parse_arguments(KL "" "" "LINK" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(korvane_${name} STATIC ${srcs})
  target_include_directories(korvane_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(korvane_${name} PUBLIC ${KL_LINK})
  target_compile_options(korvane_${name} PRIVATE -Wall -Wextra)
endfunction()

# One GoogleTest executable per test folder; each TEST is its own CTest case.
function(korvane_test_suite name)
  cmake_parse_arguments(KT "" "" "LINK" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE korvane_testmain ${KT_LINK})
  target_compile_definitions(test_${name} PRIVATE
    KORVANE_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KORVANE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
