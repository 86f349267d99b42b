# The SDK's CMake package: `find_package(hollin CONFIG)` gives hollin::hollin, the import library
# of hollin.dll with the public headers, the link options that a host needs and resource.dll as
# its run-time dependency; hollin::headers, the headers and options alone, for a host that loads
# the library by path; and the toolchain file the SDK was built with.
if(NOT WIN32)
  return()
endif()

include(CMakePackageConfigHelpers)
set(HOLLIN_PACKAGE_DESTINATION lib/cmake/hollin)

install(EXPORT hollinTargets NAMESPACE hollin:: DESTINATION ${HOLLIN_PACKAGE_DESTINATION})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/hollinConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/hollinConfig.cmake
  INSTALL_DESTINATION ${HOLLIN_PACKAGE_DESTINATION})
# Only the same major and minor version matches, by the versioning rule of docs/host-guide.md.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/hollinConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/hollinConfig.cmake
              ${CMAKE_BINARY_DIR}/package/hollinConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake
        DESTINATION ${HOLLIN_PACKAGE_DESTINATION})

# The example hosts, each a project of its own that builds against the installed package.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION share/hollin/examples)
# The README and the pages and files it links, laid out as in the source tree so that its links
# hold.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
              ${PROJECT_SOURCE_DIR}/CONTRIBUTING.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION share/hollin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION share/hollin/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.svg")
