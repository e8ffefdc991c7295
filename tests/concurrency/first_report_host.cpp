// A host that follows the header's advice for thread checkers: one flag
// report before its threads start, then eight threads printing reports at
// once through the library it loads with dlopen. The memcheck stage runs it
// under helgrind, which must report nothing.
//   first_report_host LIBRARY
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "tovu_ci_compiler.h"

int main(int argc, char** argv) {
  void* library = argc == 2 ? dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) : nullptr;
  void* symbol = library != nullptr ? dlsym(library, "_ciPrintExeInfo") : nullptr;
  if (symbol == nullptr) {
    std::fprintf(stderr, "first_report_host: %s\n", library == nullptr ? dlerror() : "no symbol");
    return 2;
  }
  PFN_ciPrintExeInfo print = nullptr;
  std::memcpy(&print, &symbol, sizeof symbol);
  print(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([print, t] {
      for (int round = 0; round < 20; ++round) {
        print(ciExeInfoFlag{0x16} << t | CI_EXFB_UNKNOWN);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  dlclose(library);
  std::puts("first report host: done");
  return 0;
}
