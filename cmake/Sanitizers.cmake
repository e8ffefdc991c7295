# TOVU_SANITIZE applies the named sanitizers to every target, so the tests,
# the tool and the library itself are all instrumented.
if(TOVU_SANITIZE)
  add_compile_options(-fsanitize=${TOVU_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TOVU_SANITIZE})
endif()
