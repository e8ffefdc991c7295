#include "image/compile_out_walk.h"

namespace tovu_tool {
namespace {

std::optional<FunctionReport> reportFunction(const ciFuncOut* funcs, uint32_t index) {
  ciFuncOutInfo info{};
  ciGetFuncOutInfo(&info, funcs, index);
  if (info.argCount > 0 && info.argTypes == nullptr) {
    return std::nullopt;
  }
  FunctionReport function;
  function.name = info.name != nullptr ? info.name : "";
  // Each count is that of an array the list holds, so the room reserved
  // for a report is bounded by memory the list already takes.
  function.arguments.reserve(info.argCount);
  for (uint32_t k = 0; k < info.argCount; ++k) {
    ciArgOutInfo arg{};
    ciGetArgOutInfo(&arg, info.argTypes, k);
    function.arguments.push_back({arg.type, ciGetTySize(arg.type)});
  }
  return function;
}

std::optional<CompileOutReport> reportCompileOut(const ciCompileOut* compileOut) {
  CompileOutReport report;
  if (compileOut == nullptr) {
    return report;
  }
  report.present = true;
  report.value = compileOut->value;
  if (compileOut->funcList == nullptr) {
    return report;
  }
  report.hasFunctionList = true;
  ciCompileOutInfo info{};
  ciGetCompileOutInfo(&info, compileOut);
  if (info.funcCount > 0 && info.funcs == nullptr) {
    return std::nullopt;
  }
  report.functions.reserve(info.funcCount);
  for (uint32_t j = 0; j < info.funcCount; ++j) {
    std::optional<FunctionReport> function = reportFunction(info.funcs, j);
    if (!function) {
      return std::nullopt;
    }
    report.functions.push_back(std::move(*function));
  }
  return report;
}

}  // namespace

std::optional<CompileOutListReport> reportCompileOutList(const ciCompileOutList* list) {
  CompileOutListReport report;
  const uint32_t count = ciGetCompileOutCount(list);
  if (count > 0 && list->compileOuts == nullptr) {
    return std::nullopt;
  }
  report.compileOuts.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::optional<CompileOutReport> compileOut = reportCompileOut(ciGetCompileOut(list, i));
    if (!compileOut) {
      return std::nullopt;
    }
    report.compileOuts.push_back(std::move(*compileOut));
  }
  return report;
}

}  // namespace tovu_tool
