# One static library per subsystem, one helper to make each of them.

add_library(hollin_build_flags INTERFACE)
target_compile_options(hollin_build_flags INTERFACE -Wall -Wextra)
if(HOLLIN_WARNINGS_AS_ERRORS)
  # Only this build's own targets: a host that compiles the public headers keeps its own flags.
  target_compile_options(hollin_build_flags INTERFACE $<BUILD_INTERFACE:-Werror>)
endif()
if(HOLLIN_SANITIZE)
  target_compile_options(hollin_build_flags INTERFACE
    -fsanitize=${HOLLIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(hollin_build_flags INTERFACE -fsanitize=${HOLLIN_SANITIZE})
endif()
if(WIN32)
  target_compile_definitions(hollin_build_flags INTERFACE UNICODE _UNICODE)
endif()

# The public headers of the host contract: include/ and the generated hollin/version.h. Programs
# that know only the contract (test hosts, benchmarks) link this alone.
add_library(hollin_public_headers INTERFACE)
target_include_directories(hollin_public_headers INTERFACE
  ${PROJECT_SOURCE_DIR}/include ${HOLLIN_GENERATED_INCLUDE_DIR})

# hollin_library(<name> [SOURCES ...] [WIN32_SOURCES ...] [POSIX_SOURCES ...]
#                [DEPENDS ...] [WIN32_LIBS ...] [POSIX_LIBS ...])
# Makes the static library hollin_<name> (alias hollin::<name>). Headers are included from src/
# ("core/recursive_lock.h") and from include/ ("hollin/host.h").
function(hollin_library name)
  cmake_parse_arguments(ARG "" ""
    "SOURCES;WIN32_SOURCES;POSIX_SOURCES;DEPENDS;WIN32_LIBS;POSIX_LIBS" ${ARGN})
  add_library(hollin_${name} STATIC ${ARG_SOURCES})
  if(WIN32)
    target_sources(hollin_${name} PRIVATE ${ARG_WIN32_SOURCES})
    target_link_libraries(hollin_${name} PUBLIC ${ARG_WIN32_LIBS})
  else()
    target_sources(hollin_${name} PRIVATE ${ARG_POSIX_SOURCES})
    target_link_libraries(hollin_${name} PUBLIC ${ARG_POSIX_LIBS})
  endif()
  target_include_directories(hollin_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(hollin_${name} PUBLIC hollin_build_flags hollin_public_headers ${ARG_DEPENDS})
  add_library(hollin::${name} ALIAS hollin_${name})
endfunction()
