# Compiles reason_facts_compile.cpp with COMPILER and FLAGS (a list): as it
# stands it must compile, and with each wrong use defined it must not.
set(command ${COMPILER} ${FLAGS} -std=c++17 -fsyntax-only -I${SOURCE_DIR}/src
            ${CMAKE_CURRENT_LIST_DIR}/reason_facts_compile.cpp)
execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the right use does not compile:\n${errors}")
endif()
foreach(wrong CODE_AND_FACTS FACTS FIELDS READ)
  execute_process(COMMAND ${command} -DTOVU_WRONG_${wrong} RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    message(FATAL_ERROR "TOVU_WRONG_${wrong} compiles")
  endif()
endforeach()
