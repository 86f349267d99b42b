# Run by ctest: compiles a host that includes hollin/host.h once per standard-library mode and
# checks that the two modes whose record layout differs are refused with their flag named, while
# the normal mode compiles with every warning an error.
#   -DCXX=<compiler> -DINCLUDE_DIRS=<dir;dir> -DWORK_DIR=<dir>
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${WORK_DIR})
set(probe ${WORK_DIR}/host.cpp)
file(WRITE ${probe} "#include \"hollin/host.h\"\nint main() { return sizeof(JobManagement::JobMessageEvent) == 192 ? 0 : 1; }\n")
set(includes)
foreach(dir IN LISTS INCLUDE_DIRS)
  list(APPEND includes -I${dir})
endforeach()

# Each case: a name, the flag (or none), and what the diagnostics must hold (nothing: it compiles).
set(cases
  "normal||"
  "old string ABI|-D_GLIBCXX_USE_CXX11_ABI=0|#error \"hollin cannot be used with -D_GLIBCXX_USE_CXX11_ABI=0"
  "debug containers|-D_GLIBCXX_DEBUG|#error \"hollin cannot be used with -D_GLIBCXX_DEBUG")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 flag)
  list(GET fields 2 expected)
  execute_process(
    COMMAND ${CXX} -std=c++17 -Wall -Wextra -Wpedantic -Werror -fsyntax-only ${includes} ${flag} ${probe}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failures "${name}: does not compile:\n${output}\n")
    endif()
    continue()
  endif()
  if(result EQUAL 0)
    string(APPEND failures "${name}: compiled with ${flag}\n")
    continue()
  endif()
  # The flag named first, and the layout pins firing as well, so that they hold on their own.
  foreach(text "${expected}" "static assertion failed: an Event is 184 bytes")
    string(FIND "${output}" "${text}" at)
    if(at EQUAL -1)
      string(APPEND failures "${name}: the diagnostics lack '${text}':\n${output}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
