# Run by ctest: install this build to a prefix, configure and build the example that the prefix
# holds against it in a clean directory, run it and check what it printed.
file(REMOVE_RECURSE ${WORK_DIR})

function(run_step description)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${description} failed (${result}):\n${output}")
  endif()
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

run_step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
set(example ${WORK_DIR}/prefix/share/hollin/examples/minimal-host)
run_step("configure" ${CMAKE_COMMAND} -S ${example} -B ${WORK_DIR}/build -G Ninja
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
  -Dhollin_DIR=${WORK_DIR}/prefix/lib/cmake/hollin)
run_step("build" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run_step("minimal-host" ${RUNNER} ${WORK_DIR}/build/minimal-host.exe)
file(READ ${EXPECTED_OUTPUT} expected)
if(NOT step_output STREQUAL expected)
  message(FATAL_ERROR "minimal-host printed:\n${step_output}\ninstead of:\n${expected}")
endif()
