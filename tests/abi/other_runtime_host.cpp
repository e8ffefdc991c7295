// A C++ host that sets its std::cout up (a buffer of its own, a width and a
// fill) and has the library it loads print a flag report.
//   other_runtime_host LIBRARY same|other
// "same": the library is built on this host's C++ runtime, so the report
// goes into the host's buffer, padded by its width and fill. "other": the
// library is built on another C++ runtime, whose std::cout is not the host's:
// the host's buffer gets nothing, and the report goes to the library's own
// standard output, unpadded (the libcxx stage checks that output).
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "tovu_ci_compiler.h"

int main(int argc, char** argv) {
  void* library = argc == 3 ? dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) : nullptr;
  void* symbol = library != nullptr ? dlsym(library, "_ciPrintExeInfo") : nullptr;
  if (symbol == nullptr) {
    std::fprintf(stderr, "other_runtime_host: %s\n", library == nullptr ? dlerror() : "no symbol");
    return 2;
  }
  PFN_ciPrintExeInfo print = nullptr;
  std::memcpy(&print, &symbol, sizeof symbol);

  std::ostringstream captured;
  std::streambuf* const saved = std::cout.rdbuf(captured.rdbuf());
  std::cout.width(30);
  std::cout.fill('*');
  print(0x16);
  std::cout.rdbuf(saved);
  std::fflush(stdout);

  const std::string report =
      "[C+I] ciExeInfoFlag is 16\n"
      "[C+I] Found CI_EXFB_HAS_ASYNC_COPY\n"
      "[C+I] Found CI_EXFB_HAS_EDMA\n"
      "[C+I] Found CI_EXFB_HAS_HSE_WAIT\n";
  const std::string expected =
      std::strcmp(argv[2], "same") == 0 ? std::string(7, '*') + report : std::string();
  if (captured.str() != expected) {
    std::fprintf(stderr, "other_runtime_host: the host's std::cout got [%s], not [%s]\n",
                 captured.str().c_str(), expected.c_str());
    return 1;
  }
  dlclose(library);
  std::printf("other runtime host: ok (%s)\n", argv[2]);
  return 0;
}
