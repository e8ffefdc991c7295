// What tovu-ci shows, as plain data: gathered from the library's records by
// kernel_image and compile_out_walk, printed by text_output and json_output.
#ifndef TOVU_TOOL_REPORT_H
#define TOVU_TOOL_REPORT_H

#include <cstdint>
#include <string>
#include <vector>

namespace tovu_tool {

struct ArgumentReport {
  uint64_t descriptor = 0;
  uint32_t size = 0;  // ciGetTySize of the descriptor
};

struct FunctionReport {
  std::string name;
  std::vector<ArgumentReport> arguments;
};

struct CompileOutReport {
  bool present = false;  // the list's element is not null
  uint64_t value = 0;
  bool hasFunctionList = false;  // funcList is not null
  std::vector<FunctionReport> functions;
};

struct CompileOutListReport {
  std::vector<CompileOutReport> compileOuts;
};

struct KernelReport {
  int32_t binaryVersion = 0;
  uint64_t exeInfo = 0;
  uint32_t spuStackSize = 0;
  uint32_t vcuStackSize = 0;
  uint32_t vpuStackSize = 0;
  uint32_t localMemSize = 0;
  uint32_t asyncCopy = 0;
  uint32_t instrBufSize = 0;
  uint32_t constPoolSize = 0;
  uint32_t localSize = 0;
  uint32_t elfSize = 0;
  CompileOutListReport compileOutList;
};

}  // namespace tovu_tool

#endif
