/*
 * Prints a kernel report or a compile-out list as indented text under a line with the file name.
 * Labelled values go through field, which gives them a common column. Both public functions end in
 * writeList, which walks the compile-outs, then their functions, then the arguments of each.
 */
#include "output/text_output.h"

#include <iomanip>

#include "output/names.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {
namespace {

// setw pads but never cuts, so a label must stay shorter than this to keep a gap before its value.
constexpr int kLabelWidth = 21;

void field(std::ostream& out, const char* label, const std::string& value) {
  out << "  " << std::left << std::setw(kLabelWidth) << label << value << '\n';
}

std::string bytes(uint32_t size) { return std::to_string(size) + " bytes"; }

// A word with no flag set gives the number alone; the all-ones word gives the number and
// CI_EXFB_UNKNOWN.
std::string flagWord(uint64_t flags) {
  std::string text = tovu_reason::hexText(flags);
  for (const std::string& name : exeInfoFlagNames(flags)) {
    text += ' ' + name;
  }
  return text;
}

void writeArguments(std::ostream& out, const FunctionReport& function) {
  if (function.arguments.empty()) {
    return;
  }
  // Spaced by hand to match the widths below: 5 for the index, two blanks, 20 for the descriptor,
  // 5 for the type and 6 for the size. Change them together.
  out << "      index  descriptor          type   size\n";
  for (size_t k = 0; k < function.arguments.size(); ++k) {
    const ArgumentReport& arg = function.arguments[k];
    out << "      " << std::right << std::setw(5) << k << "  " << std::left << std::setw(20)
        << tovu_reason::hexText(arg.descriptor) << std::setw(5) << readableType(arg.descriptor)
        << std::right << std::setw(6) << arg.size << '\n';
  }
}

void writeCompileOut(std::ostream& out, size_t index, const CompileOutReport& compileOut) {
  const std::string label = "compile-out " + std::to_string(index);
  // An absent entry still takes up its index, so the printed numbers match the positions in the
  // list.
  if (!compileOut.present) {
    field(out, label.c_str(), "none");
    return;
  }
  std::string summary = "value " + tovu_reason::hexText(compileOut.value);
  if (!compileOut.hasFunctionList) {
    summary += ", no function list";
  }
  field(out, label.c_str(), summary);
  for (size_t j = 0; j < compileOut.functions.size(); ++j) {
    const FunctionReport& function = compileOut.functions[j];
    const size_t count = function.arguments.size();
    // Four blanks and a width of 19 put the name at column 23, where field starts its values after
    // two blanks and a width of 21.
    out << "    " << std::left << std::setw(kLabelWidth - 2) << ("function " + std::to_string(j))
        << function.name << ", " << count << (count == 1 ? " argument" : " arguments") << '\n';
    writeArguments(out, function);
  }
}

void writeList(std::ostream& out, const CompileOutListReport& list) {
  field(out, "compile-outs", std::to_string(list.compileOuts.size()));
  for (size_t i = 0; i < list.compileOuts.size(); ++i) {
    writeCompileOut(out, i, list.compileOuts[i]);
  }
}

}  // namespace

void writeKernelText(std::ostream& out, const std::string& file, const KernelReport& kernel) {
  out << terminalText(file) << '\n';
  field(out, "binary version", std::to_string(kernel.binaryVersion));
  field(out, "exe info flags", flagWord(kernel.exeInfo));
  field(out, "SPU stack size", bytes(kernel.spuStackSize));
  field(out, "VCU stack size", bytes(kernel.vcuStackSize));
  field(out, "VPU stack size", bytes(kernel.vpuStackSize));
  field(out, "localMemSize", bytes(kernel.localMemSize));
  field(out, "asyncCopy", std::to_string(kernel.asyncCopy));
  field(out, "instruction buffer", bytes(kernel.instrBufSize));
  field(out, "constant pool", bytes(kernel.constPoolSize));
  field(out, "local data block", bytes(kernel.localSize));
  field(out, "image copy", bytes(kernel.elfSize));
  writeList(out, kernel.compileOutList);
}

void writeCompileOutListText(std::ostream& out, const std::string& file,
                             const CompileOutListReport& list) {
  out << terminalText(file) << '\n';
  writeList(out, list);
}

}  // namespace tovu_tool
