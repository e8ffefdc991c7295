# Runs a compiler fault's reduced case built both ways (tests/compiler):
# EXPOSED, built with the flags that expose the fault, says whether the
# compiler has it; LIBRARY, built with the library's flags, must pass.
#   cmake -DEXPOSED=... -DLIBRARY=... [-DEMULATOR=...] -DCOMPILER=... -P check_fault.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")

execute_process(COMMAND ${emulator} ${EXPOSED} RESULT_VARIABLE exposed OUTPUT_QUIET ERROR_QUIET)
if(exposed STREQUAL "0")
  message(STATUS "${COMPILER}: no fault at -O3 (the reduced case passes)")
else()
  message(STATUS "${COMPILER}: has the fault at -O3 (the reduced case ends with: ${exposed})")
endif()

execute_process(COMMAND ${emulator} ${LIBRARY} RESULT_VARIABLE library OUTPUT_QUIET ERROR_QUIET)
if(NOT library STREQUAL "0")
  message(FATAL_ERROR "${COMPILER}: the reduced case built with the library's flags fails "
                      "(${library}): this build lacks the protection of cmake/CompilerFaults.cmake")
endif()
message(STATUS "${COMPILER}: the reduced case built with the library's flags passes")
