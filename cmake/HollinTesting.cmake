# GoogleTest for both builds and the Wine runner for the Windows one.
if(NOT HOLLIN_TESTS)
  return()
endif()

include(GoogleTest)

# An installed GoogleTest for the target first; Debian ships one only for Linux, so the Windows
# build compiles it from HOLLIN_GOOGLETEST_SOURCE_DIR.
find_package(GTest)
if(NOT GTest_FOUND)
  if(NOT EXISTS ${HOLLIN_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest for this build: find_package(GTest) found none and "
      "HOLLIN_GOOGLETEST_SOURCE_DIR (${HOLLIN_GOOGLETEST_SOURCE_DIR}) holds no source tree")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${HOLLIN_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

if(CMAKE_CROSSCOMPILING)

  # Every Windows program of the build runs in the build's own Wine prefix, never ~/.wine.
  set(HOLLIN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(HOLLIN_WINE_SESSION ${PROJECT_SOURCE_DIR}/cmake/wine-session.sh)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()

# The lock of every test that reads or writes the shipped component directories' key under HKLM:
# the resource binding and registration tests rewrite its "resource.dll" value, and every load
# of hollin.dll reads it to bind the resource library.
set(HOLLIN_COMPONENT_KEY_LOCK hollin_common_components_key)

# hollin_test(<name> SOURCES ... [DEPENDS ...] [PROPERTIES <property> <value> ...])
# A GoogleTest executable whose tests ctest discovers when it runs (never at build time, so the
# build never starts Wine). PROPERTIES are given to every test it holds.
function(hollin_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE hollin_build_flags GTest::gtest_main ${ARG_DEPENDS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
endfunction()
