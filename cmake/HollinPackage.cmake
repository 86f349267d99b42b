# The SDK's CMake package: `find_package(hollin CONFIG)` gives hollin::hollin, the import library
# of hollin.dll with the public headers and the link options that a host needs.
if(NOT WIN32)
  return()
endif()

include(CMakePackageConfigHelpers)
set(HOLLIN_PACKAGE_DESTINATION lib/cmake/hollin)

install(EXPORT hollinTargets NAMESPACE hollin:: DESTINATION ${HOLLIN_PACKAGE_DESTINATION})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/hollinConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/hollinConfig.cmake
  INSTALL_DESTINATION ${HOLLIN_PACKAGE_DESTINATION})
# Before 1.0 a minor version may change the contract, so only the same minor version matches.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/hollinConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/hollinConfig.cmake
              ${CMAKE_BINARY_DIR}/package/hollinConfigVersion.cmake
        DESTINATION ${HOLLIN_PACKAGE_DESTINATION})

# The example host, a project of its own that builds against the installed package.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/minimal-host DESTINATION share/hollin/examples)
# The README and the pages it links, laid out as in the source tree so that its links hold.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/hollin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION share/hollin/docs FILES_MATCHING PATTERN "*.md")
