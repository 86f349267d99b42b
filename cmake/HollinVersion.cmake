# The one version of the project and the product strings that describe its binaries, read from
# catalog/product-strings.txt (which also becomes resource.xml): the CMake project version, the
# package version file, the header's version macros and the VERSIONINFO resources all follow it.

# hollin_product_string(<name> <variable>)
# The value of <name> in the product strings; a missing name stops the configuration.
function(hollin_product_string name variable)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../catalog/product-strings.txt lines
    REGEX "^[ \t]*${name}[ \t]*[=\t]" ENCODING UTF-8)
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "catalog/product-strings.txt: expected one line for ${name}, found ${count}")
  endif()
  string(REGEX REPLACE "^[ \t]*${name}[ \t]*[=\t]" "" value "${lines}")
  string(STRIP "${value}" value)
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# The strings are read while configuring, so a change to them configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/../catalog/product-strings.txt)

hollin_product_string(product_version HOLLIN_PRODUCT_VERSION)
if(NOT HOLLIN_PRODUCT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "product_version \"${HOLLIN_PRODUCT_VERSION}\" is not major.minor.patch")
endif()

# hollin_version_resource(<target> DESCRIPTION <text>)
# Gives the DLL <target> a VERSIONINFO resource: the project version, the product strings, and
# <target>'s own file description and file name.
function(hollin_version_resource target)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "" ${ARGN})
  foreach(name company_name product_full_name copyright trademarks)
    hollin_product_string(${name} HOLLIN_RC_${name})
  endforeach()
  if(NOT ARG_DESCRIPTION)
    message(FATAL_ERROR "hollin_version_resource(${target}): no DESCRIPTION")
  endif()
  set(HOLLIN_RC_file_description "${ARG_DESCRIPTION}")
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  set(HOLLIN_RC_original_filename ${output_name}.dll)
  set(HOLLIN_RC_internal_name ${output_name})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
