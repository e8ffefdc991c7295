#include "output/json_output.h"

#include "output/check_output.h"
#include "output/json_line.h"
#include "output/names.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {

Json argumentJson(size_t index, const ArgumentReport& arg) {
  Json json = Json::object();
  json["index"] = index;
  json["descriptor"] = tovu_reason::hexText(arg.descriptor);
  json["type"] = readableType(arg.descriptor);
  json["size"] = arg.size;
  return json;
}

namespace {

Json functionJson(size_t index, const FunctionReport& function) {
  Json arguments = Json::array();
  for (size_t k = 0; k < function.arguments.size(); ++k) {
    arguments.push_back(argumentJson(k, function.arguments[k]));
  }
  Json json = Json::object();
  json["index"] = index;
  json["name"] = jsonText(function.name);
  json["arguments"] = std::move(arguments);
  return json;
}

}  // namespace

Json compileOutJson(size_t index, const CompileOutReport& compileOut) {
  if (!compileOut.present) {
    return nullptr;
  }
  Json json = Json::object();
  json["index"] = index;
  json["value"] = tovu_reason::hexText(compileOut.value);
  if (!compileOut.hasFunctionList) {
    json["functions"] = nullptr;
    return json;
  }
  Json functions = Json::array();
  for (size_t j = 0; j < compileOut.functions.size(); ++j) {
    functions.push_back(functionJson(j, compileOut.functions[j]));
  }
  json["functions"] = std::move(functions);
  return json;
}

namespace {

Json compileOutsJson(const CompileOutListReport& list) {
  Json compileOuts = Json::array();
  for (size_t i = 0; i < list.compileOuts.size(); ++i) {
    compileOuts.push_back(compileOutJson(i, list.compileOuts[i]));
  }
  return compileOuts;
}

}  // namespace

void writeKernelJson(std::ostream& out, const std::string& file, const KernelReport& kernel,
                     const std::vector<WordedReason>& notes) {
  Json document = fileDocument(file);
  document["binaryVersion"] = kernel.binaryVersion;
  document["exeInfo"] = tovu_reason::hexText(kernel.exeInfo);
  document["exeInfoFlags"] = exeInfoFlagNames(kernel.exeInfo);
  document["spuStackSize"] = kernel.spuStackSize;
  document["vcuStackSize"] = kernel.vcuStackSize;
  document["vpuStackSize"] = kernel.vpuStackSize;
  document["localMemSize"] = kernel.localMemSize;
  document["asyncCopy"] = kernel.asyncCopy;
  document["instrBufSize"] = kernel.instrBufSize;
  document["constPoolSize"] = kernel.constPoolSize;
  document["localSize"] = kernel.localSize;
  document["elfSize"] = kernel.elfSize;
  document["compileOuts"] = compileOutsJson(kernel.compileOutList);
  if (!notes.empty()) {
    document["notes"] = notesJson(notes);
  }
  writeJsonLine(out, document);
}

void writeKernelRefusalJson(std::ostream& out, const std::string& file,
                            const KernelCreation& creation) {
  Json document = fileDocument(file);
  // Short of memory, kernel creation says nothing of the image.
  document["verdict"] =
      creation.verdict == ImageVerdict::kOutOfMemory ? "out-of-memory" : "refused";
  document["refusal"] = refusalStep(creation);
  setRefusal(document, creation.reason->code(), creation.refusalText);
  writeJsonLine(out, document);
}

void writeUnreadableJson(std::ostream& out, const std::string& file, const std::string& error) {
  Json document = fileDocument(file);
  document["verdict"] = "unreadable";
  document["reason"] = jsonText(error);
  writeJsonLine(out, document);
}

void writeCompileOutListJson(std::ostream& out, const std::string& file,
                             const CompileOutListReport& list) {
  Json document = fileDocument(file);
  document["compileOuts"] = compileOutsJson(list);
  writeJsonLine(out, document);
}

}  // namespace tovu_tool
