# Warning flags shared by every target of the project.
add_library(tovu_warnings INTERFACE)
target_compile_options(tovu_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual>
  $<$<BOOL:${TOVU_WERROR}>:-Werror>)
