# Run by ctest: install this build to a prefix and build each example that the prefix holds
# against it in a clean directory, as a host developer does: with the installed toolchain file,
# every warning an error, and the package found through hollin_DIR or CMAKE_FIND_ROOT_PATH. Then
# check what each example's build put beside its program, run it under Wine from another
# folder and compare what it printed.
#   -DBUILD_DIR=<build> -DWORK_DIR=<dir> -DRUNNER=<wine runner> -DOBJDUMP=<objdump>
#   -DEXPECTED_DIR=<the folder of what each example prints, minimal_host_output.txt and so on>
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)

# Runs a command; stops the test unless it exits with `expected_result`. Leaves its output in
# step_output.
function(run_step description expected_result)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
    WORKING_DIRECTORY ${WORK_DIR}/elsewhere)
  if(NOT result STREQUAL expected_result)
    message(FATAL_ERROR "${description} gave ${result} instead of ${expected_result}:\n${output}")
  endif()
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

function(expect_output example)
  string(REPLACE "-" "_" file_name "${example}_output.txt")
  file(READ ${EXPECTED_DIR}/${file_name} expected)
  if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "${example} printed:\n${step_output}\ninstead of:\n${expected}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
run_step("install" 0 ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(toolchain ${prefix}/lib/cmake/hollin/mingw-w64-x86_64.cmake)

# Each example: its program's name (its folder's, with '_' for '-'), the DLLs its program may
# import besides the system's, and how it finds the package. hello-host and minimal-host copy
# $<TARGET_RUNTIME_DLLS>, loadlibrary-host copies hollin_RUNTIME_FILES. c_host is a C project
# linking hollin::c: importing only hollin.dll besides the system's, it takes nothing from a C++
# run-time library (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll).
set(examples
  "hello-host|hollin.dll|-DCMAKE_FIND_ROOT_PATH=${prefix}"
  "minimal-host|hollin.dll|-Dhollin_DIR=${prefix}/lib/cmake/hollin"
  "loadlibrary-host||-Dhollin_DIR=${prefix}/lib/cmake/hollin"
  "c_host|hollin.dll|-Dhollin_DIR=${prefix}/lib/cmake/hollin")
foreach(entry IN LISTS examples)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 example)
  list(GET fields 1 imported)
  list(GET fields 2 find)
  string(REPLACE "-" "_" folder ${example})
  set(build ${WORK_DIR}/${example})
  run_step("configure ${example}" 0 ${CMAKE_COMMAND} -S ${prefix}/share/hollin/examples/${folder}
    -B ${build} -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=${toolchain} ${find}
    "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror"
    "-DCMAKE_C_FLAGS=-Wall -Wextra -Wpedantic -Werror")
  run_step("build ${example}" 0 ${CMAKE_COMMAND} --build ${build})

  # The example's own build placed both DLLs, as installed, beside its program.
  foreach(dll hollin.dll resource.dll)
    if(NOT EXISTS ${build}/${dll})
      message(FATAL_ERROR "the build of ${example} did not place ${dll} beside the program")
    endif()
    file(SHA256 ${build}/${dll} placed)
    file(SHA256 ${prefix}/bin/${dll} installed)
    if(NOT placed STREQUAL installed)
      message(FATAL_ERROR "${example}: ${dll} beside the program is not the installed one")
    endif()
  endforeach()
  # Linking hollin::hollin adds an import of hollin.dll and none of resource.dll.
  run_step("objdump ${example}" 0 ${OBJDUMP} -p ${build}/${example}.exe)
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${step_output}")
  list(TRANSFORM names REPLACE "DLL Name: " "")
  list(FILTER names EXCLUDE REGEX "^(KERNEL32|msvcrt)\\.dll$")
  if(NOT names STREQUAL imported)
    message(FATAL_ERROR "${example}.exe imports '${names}' besides the system's, not '${imported}'")
  endif()

  run_step("${example}" 0 ${RUNNER} ${build}/${example}.exe)
  expect_output(${example})
endforeach()

# The host that loads the library by path goes on when the plug-in cannot start.
file(REMOVE ${WORK_DIR}/loadlibrary-host/resource.dll)
run_step("loadlibrary-host without resource.dll" 1 ${RUNNER} ${WORK_DIR}/loadlibrary-host/loadlibrary-host.exe)
if(NOT step_output STREQUAL "hollin.dll not loaded (error 1114): going on without tracing\n")
  message(FATAL_ERROR "loadlibrary-host without resource.dll printed:\n${step_output}")
endif()
