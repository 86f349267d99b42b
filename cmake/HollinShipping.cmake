# The DLLs as shipped: signed when a certificate is configured, and a stripped form for
# `cmake --install --strip`.
#
# A signing tool appends its certificate table at the end of the file and the signed hash covers
# what comes before it, so the archive is appended first and the file signed after; anything
# appended or stripped after signing breaks the signature. Stripping drops the appended archive
# too, so the stripped form is stripped before the archive is appended.
if(HOLLIN_SIGNING_CERTIFICATE OR HOLLIN_SIGNING_KEY)
  if(NOT HOLLIN_SIGNING_CERTIFICATE OR NOT HOLLIN_SIGNING_KEY)
    message(FATAL_ERROR "HOLLIN_SIGNING_CERTIFICATE and HOLLIN_SIGNING_KEY are set together")
  endif()
  find_program(HOLLIN_OSSLSIGNCODE osslsigncode REQUIRED)
endif()

# The commands that sign `file` in place; none when signing is not configured.
function(hollin_sign_commands file out_var)
  set(commands)
  if(HOLLIN_SIGNING_CERTIFICATE)
    set(timestamp)
    if(HOLLIN_SIGNING_TIMESTAMP_URL)
      set(timestamp -ts ${HOLLIN_SIGNING_TIMESTAMP_URL})
    endif()
    set(commands
      COMMAND ${CMAKE_COMMAND} -E rm -f ${file}.signed
      COMMAND ${HOLLIN_OSSLSIGNCODE} sign -certs ${HOLLIN_SIGNING_CERTIFICATE}
              -key ${HOLLIN_SIGNING_KEY} -h sha256 ${timestamp} -in ${file} -out ${file}.signed
      COMMAND ${CMAKE_COMMAND} -E rename ${file}.signed ${file})
  endif()
  set(${out_var} ${commands} PARENT_SCOPE)
endfunction()

# hollin_ship_module(<target> [BARE <file>])
# Call after hollin_append_archive (when the target carries the archive) and after the target's
# install(TARGETS). After each link it signs the target's file, and makes the stripped form
# bin/stripped/<file name>: the file as linked (BARE: the copy kept without the archive)
# stripped, the archive appended again when BARE is given, then signed. An install with
# --strip puts that form in place of the file that the install stripped.
function(hollin_ship_module target)
  cmake_parse_arguments(ARG "" "BARE" "" ${ARGN})
  set(stripped_dir ${CMAKE_BINARY_DIR}/bin/stripped)
  set(stripped ${stripped_dir}/$<TARGET_FILE_NAME:${target}>)
  set(append)
  if(ARG_BARE)
    set(source ${ARG_BARE})
    hollin_host_tool(append-archive tool)
    set(append COMMAND ${tool} ${stripped} ${HOLLIN_MESSAGE_CATALOG} ${HOLLIN_RESOURCE_XML})
  else()
    set(source $<TARGET_FILE:${target}>)
  endif()
  hollin_sign_commands($<TARGET_FILE:${target}> sign_built)
  hollin_sign_commands(${stripped} sign_stripped)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stripped_dir}
    COMMAND ${CMAKE_STRIP} -o ${stripped} ${source}
    ${append}
    ${sign_stripped}
    ${sign_built}
    COMMENT "Stripped form of $<TARGET_FILE_NAME:${target}>; signing when configured"
    VERBATIM)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/bin\" TYPE SHARED_LIBRARY
           FILES \"${CMAKE_BINARY_DIR}/bin/stripped/$<TARGET_FILE_NAME:${target}>\")
    endif()")
endfunction()
