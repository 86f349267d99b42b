# The archive appended to hollin.dll: the message catalog and the product strings, written into
# archive/ of the build tree by host tools.
set(HOLLIN_ARCHIVE_DIR ${CMAKE_BINARY_DIR}/archive)
set(HOLLIN_MESSAGE_CATALOG ${HOLLIN_ARCHIVE_DIR}/hollin.msg)
set(HOLLIN_RESOURCE_XML ${HOLLIN_ARCHIVE_DIR}/resource.xml)

# hollin_append_archive(<target> [BARE_COPY <file>])
# Appends the archive to the file of <target> after each link; BARE_COPY keeps a copy of the file
# as linked, without it. A changed member relinks the target, so the file never carries an old
# archive. Nothing strips the file afterwards (stripping would drop the appended archive); the
# stripped form of HollinShipping.cmake is stripped before its archive is appended.
function(hollin_append_archive target)
  cmake_parse_arguments(ARG "" "BARE_COPY" "" ${ARGN})
  hollin_host_tool(append-archive tool)
  if(CMAKE_CROSSCOMPILING)
    add_dependencies(${target} host_tools message_catalog resource_xml)
  else()
    add_dependencies(${target} append-archive message_catalog resource_xml)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY
    LINK_DEPENDS ${HOLLIN_MESSAGE_CATALOG} ${HOLLIN_RESOURCE_XML})
  set(copy_bare)
  if(ARG_BARE_COPY)
    set(copy_bare COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${ARG_BARE_COPY})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    ${copy_bare}
    COMMAND ${tool} $<TARGET_FILE:${target}> ${HOLLIN_MESSAGE_CATALOG} ${HOLLIN_RESOURCE_XML}
    COMMENT "Appending the archive (hollin.msg, resource.xml) to $<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()
