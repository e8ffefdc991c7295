# Code-generation faults of the compilers the library is built with, and how
# the build keeps clear of them.
#
# clang before 19 at -O3: LLVM's ArgumentPromotion pass (LLVM issue 84807,
# fixed by its pull request 84835 for LLVM 19) keeps one set of blocks it has
# found "transparent" for all the loads of an argument it promotes. A block
# that does not write the field of one load is then taken as not writing the
# field of the next, so that load is moved above a store to another field of
# the same object and reads the value from before it. In a function that
# reads two fields of an object before and after code that writes one of them
# through another path (remaining() = size - offset around a read that
# advances offset), the read seems to take no bytes. It needs no particular
# inlining or shortfall path; tests/compiler/argument_promotion_fault.cpp
# is the reduced case (test compiler.argument_promotion).
#
# clang runs the pass at -O3 only, so every -O3 in the build's flags becomes
# -O2 for such a clang (the NDK's included): the pass is then not in the
# pipeline at all, whatever is inlined.
# TOVU_CLANG_O3_FAULT_GUARD=OFF leaves -O3 in place, to measure the
# difference or to show that the test catches an unprotected build.
option(TOVU_CLANG_O3_FAULT_GUARD "Build at -O2 where clang's -O3 has LLVM issue 84807" ON)
mark_as_advanced(TOVU_CLANG_O3_FAULT_GUARD)

set(TOVU_CLANG_ARGUMENT_PROMOTION_FAULT OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  set(TOVU_CLANG_ARGUMENT_PROMOTION_FAULT ON)
endif()

if(TOVU_CLANG_ARGUMENT_PROMOTION_FAULT AND TOVU_CLANG_O3_FAULT_GUARD)
  foreach(config "" _DEBUG _RELEASE _RELWITHDEBINFO _MINSIZEREL)
    foreach(lang C CXX)
      # A normal variable shadows the cache entry in this directory and below.
      string(REGEX REPLACE "(^| )-O3( |$)" "\\1-O2\\2" CMAKE_${lang}_FLAGS${config}
                           "${CMAKE_${lang}_FLAGS${config}}")
    endforeach()
  endforeach()
  message(STATUS "clang ${CMAKE_CXX_COMPILER_VERSION}: -O3 built as -O2 (LLVM issue 84807, "
                 "see cmake/CompilerFaults.cmake)")
endif()
