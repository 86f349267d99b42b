# Tools that run on the build machine while the build makes the archive. Natively they are
# targets of this build; when cross-compiling, one host sub-build of this source tree (system
# g++, tools only) makes them all, so that none of them ever runs under Wine.
set(HOLLIN_HOST_TOOLS
  product-strings
  message-catalog
  append-archive
)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(HOLLIN_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
  set(host_tool_files)
  foreach(tool IN LISTS HOLLIN_HOST_TOOLS)
    list(APPEND host_tool_files ${HOLLIN_HOST_TOOLS_DIR}/bin/${tool})
  endforeach()
  ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${HOLLIN_HOST_TOOLS_DIR}
    PREFIX ${HOLLIN_HOST_TOOLS_DIR}/external
    CMAKE_ARGS
      -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DCMAKE_BUILD_TYPE=Release
      -DHOLLIN_TESTS=OFF -DHOLLIN_BENCHMARKS=OFF -DHOLLIN_FUZZ=OFF
      -DHOLLIN_WARNINGS_AS_ERRORS=${HOLLIN_WARNINGS_AS_ERRORS}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${HOLLIN_HOST_TOOLS}
    INSTALL_COMMAND ""
    # The inner build decides what is out of date; a tool is relinked only when its sources
    # change, and what it writes is remade only then or when its input changes.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${host_tool_files})
endif()

# hollin_host_tool(<name> <variable>)
# Sets <variable> to the command that runs the host tool <name>, and <variable>_DEPENDS to what a
# custom command running it must depend on. When cross-compiling that is the tool's file alone, a
# byproduct of the host sub-build, so ninja orders the command after the sub-build and, since the
# sub-build leaves an unchanged tool untouched, does not run it again; naming the always-run
# host_tools target instead would make every build rewrite the archive and relink hollin.dll.
function(hollin_host_tool name variable)
  if(CMAKE_CROSSCOMPILING)
    set(${variable} ${HOLLIN_HOST_TOOLS_DIR}/bin/${name} PARENT_SCOPE)
    set(${variable}_DEPENDS ${HOLLIN_HOST_TOOLS_DIR}/bin/${name} PARENT_SCOPE)
  else()
    set(${variable} $<TARGET_FILE:${name}> PARENT_SCOPE)
    set(${variable}_DEPENDS ${name} PARENT_SCOPE)
  endif()
endfunction()
