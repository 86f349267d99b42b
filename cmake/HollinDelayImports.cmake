# Delay-import libraries of the Windows build: linked instead of a system DLL's import library,
# they leave the DLL out of the import directory and bind each listed function on its first call,
# through the C runtime's delay-load helper (__delayLoadHelper2 of libmingwex, which consults the
# __pfnDliNotifyHook2 and __pfnDliFailureHook2 hooks).

# hollin_delay_import(<module> DEF <file>)
# Makes hollin::delay_<module>, the delay-import library of <module>.dll for the functions that
# <file> lists. Link it before the system libraries, so that it binds those names first.
function(hollin_delay_import module)
  cmake_parse_arguments(ARG "" "DEF" "" ${ARGN})
  set(archive_name lib${module}_delay.a)
  set(archive ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/${archive_name})
  # dlltool names the library's symbols after the output path: a bare file name keeps the build
  # folder out of the linked binaries.
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_DLLTOOL} --input-def ${ARG_DEF} --dllname ${module}.dll
            --output-delaylib ${archive_name}
    WORKING_DIRECTORY ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}
    DEPENDS ${ARG_DEF}
    COMMENT "Making the delay-import library of ${module}.dll"
    VERBATIM)
  add_custom_target(hollin_delay_${module}_archive DEPENDS ${archive})
  add_library(hollin_delay_${module} INTERFACE)
  target_link_libraries(hollin_delay_${module} INTERFACE ${archive})
  add_dependencies(hollin_delay_${module} hollin_delay_${module}_archive)
  add_library(hollin::delay_${module} ALIAS hollin_delay_${module})
endfunction()
