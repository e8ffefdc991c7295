# The man page of tovu-ci, tovu-ci.1, written at build time from the built
# tool's own help texts (write_man_page.cmake), so the page says what
# `tovu-ci help` says; installed to share/man/man1. A cross build runs the
# tool under its emulator, and one without an emulator has no page.
function(tovu_add_man_page tool_target)
  set(emulator "")
  if(CMAKE_CROSSCOMPILING)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
      message(STATUS "tovu-ci man page: left out (a cross build without an emulator cannot run the tool)")
      return()
    endif()
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR ";" emulator)
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/tovu-ci.1)
  set(writer ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_man_page.cmake)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} "-DTOOL=$<TARGET_FILE:${tool_target}>" "-DEMULATOR=${emulator}"
            -DOUTPUT=${page} -P ${writer}
    DEPENDS ${tool_target} ${writer}
    COMMENT "Writing the tovu-ci man page from its help" VERBATIM)
  add_custom_target(tovu_ci_man_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(TOVU_MAN_PAGE ${page} PARENT_SCOPE)
endfunction()
