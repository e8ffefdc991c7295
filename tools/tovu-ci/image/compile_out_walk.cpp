#include "image/compile_out_walk.h"

#include <string_view>

namespace tovu_tool {
namespace {

bool fillFunction(const ciFuncOut* funcs, uint32_t index, FunctionReport& function) {
  ciFuncOutInfo info{};
  ciGetFuncOutInfo(&info, funcs, index);
  if (info.argCount > 0 && info.argTypes == nullptr) {
    return false;
  }
  // A name kept from the walk before is mostly the same name.
  const std::string_view name = info.name != nullptr ? info.name : "";
  if (function.name != name) {
    function.name.assign(name);
  }
  // Each count is that of an array the list holds, so the room taken for a
  // report is bounded by memory the list already takes.
  const size_t kept = function.arguments.size();
  function.arguments.resize(info.argCount);
  for (uint32_t k = 0; k < info.argCount; ++k) {
    ciArgOutInfo arg{};
    ciGetArgOutInfo(&arg, info.argTypes, k);
    ArgumentReport& report = function.arguments[k];
    // A size depends on the descriptor alone: an argument kept from the
    // walk before with the same descriptor keeps its size.
    if (k >= kept || report.descriptor != arg.type) {
      report = {arg.type, ciGetTySize(arg.type)};
    }
  }
  return true;
}

bool fillCompileOut(const ciCompileOut* compileOut, CompileOutReport& report) {
  report.present = compileOut != nullptr;
  report.value = compileOut != nullptr ? compileOut->value : 0;
  report.hasFunctionList = compileOut != nullptr && compileOut->funcList != nullptr;
  if (!report.hasFunctionList) {
    report.functions.clear();
    return true;
  }
  ciCompileOutInfo info{};
  ciGetCompileOutInfo(&info, compileOut);
  if (info.funcCount > 0 && info.funcs == nullptr) {
    return false;
  }
  // Resized, not rebuilt: the functions kept keep the room of their names
  // and argument lists.
  report.functions.resize(info.funcCount);
  for (uint32_t j = 0; j < info.funcCount; ++j) {
    if (!fillFunction(info.funcs, j, report.functions[j])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool fillCompileOutList(const ciCompileOutList* list, CompileOutListReport& report) {
  const uint32_t count = ciGetCompileOutCount(list);
  if (count > 0 && list->compileOuts == nullptr) {
    return false;
  }
  report.compileOuts.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (!fillCompileOut(ciGetCompileOut(list, i), report.compileOuts[i])) {
      return false;
    }
  }
  return true;
}

std::optional<CompileOutListReport> reportCompileOutList(const ciCompileOutList* list) {
  CompileOutListReport report;
  if (!fillCompileOutList(list, report)) {
    return std::nullopt;
  }
  return report;
}

}  // namespace tovu_tool
