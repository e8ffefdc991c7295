/*
 * Writes a kernel report, or a compile-out list by itself, as one indented JSON object, straight
 * to the stream with no document built first. The writers nest from list to compile-out to
 * function to argument, each with its indentation fixed in its string literals. Each element
 * learns from its caller whether it is the last, since JSON allows no comma after the final one.
 * Text goes through jsonString, descriptors and flag words through quoted.
 */
#include "json_output.h"

#include <cstdio>

#include "names.h"

namespace tovu_tool {
namespace {

// The word becomes a JSON string such as "0x1f", not a number: many JSON readers hold numbers as
// doubles, which lose digits above 2^53.
std::string quoted(uint64_t word) { return '"' + hex(word) + '"'; }

// The value is written as it stands, so it must already be JSON: a number's digits, a quoted
// string, [] or null. The key is not escaped either, which suits the plain literals passed here.
void member(std::ostream& out, const char* indent, const char* key, const std::string& value,
            bool last = false) {
  out << indent << '"' << key << "\": " << value << (last ? "\n" : ",\n");
}

std::string flagNames(uint64_t flags) {
  std::string text = "[";
  const std::vector<std::string> names = exeInfoFlagNames(flags);
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : ", ") + jsonString(names[i]);
  }
  return text + "]";
}

void writeArgument(std::ostream& out, size_t index, const ArgumentReport& arg, bool last) {
  out << "            {\"index\": " << index << ", \"descriptor\": " << quoted(arg.descriptor)
      << ", \"type\": " << jsonString(readableType(arg.descriptor)) << ", \"size\": " << arg.size
      << (last ? "}\n" : "},\n");
}

void writeFunction(std::ostream& out, size_t index, const FunctionReport& function, bool last) {
  out << "        {\n";
  member(out, "          ", "index", std::to_string(index));
  member(out, "          ", "name", jsonString(function.name));
  if (function.arguments.empty()) {
    member(out, "          ", "arguments", "[]", true);
  } else {
    out << "          \"arguments\": [\n";
    for (size_t k = 0; k < function.arguments.size(); ++k) {
      writeArgument(out, k, function.arguments[k], k + 1 == function.arguments.size());
    }
    out << "          ]\n";
  }
  out << (last ? "        }\n" : "        },\n");
}

void writeCompileOut(std::ostream& out, size_t index, const CompileOutReport& compileOut,
                     bool last) {
  // An absent entry still takes its place as null, so that positions in the array agree with the
  // indexes of the list.
  if (!compileOut.present) {
    out << (last ? "    null\n" : "    null,\n");
    return;
  }
  out << "    {\n";
  member(out, "      ", "index", std::to_string(index));
  member(out, "      ", "value", quoted(compileOut.value));
  // null says that there is no function list, [] that there is one with nothing in it, so a reader
  // can tell the two apart.
  if (!compileOut.hasFunctionList) {
    member(out, "      ", "functions", "null", true);
  } else if (compileOut.functions.empty()) {
    member(out, "      ", "functions", "[]", true);
  } else {
    out << "      \"functions\": [\n";
    for (size_t j = 0; j < compileOut.functions.size(); ++j) {
      writeFunction(out, j, compileOut.functions[j], j + 1 == compileOut.functions.size());
    }
    out << "      ]\n";
  }
  out << (last ? "    }\n" : "    },\n");
}

// Ends without a comma in both branches, so it must be the last member its caller writes.
void writeCompileOuts(std::ostream& out, const CompileOutListReport& list) {
  if (list.compileOuts.empty()) {
    member(out, "  ", "compileOuts", "[]", true);
    return;
  }
  out << "  \"compileOuts\": [\n";
  for (size_t i = 0; i < list.compileOuts.size(); ++i) {
    writeCompileOut(out, i, list.compileOuts[i], i + 1 == list.compileOuts.size());
  }
  out << "  ]\n";
}

}  // namespace

std::string jsonString(const std::string& text) {
  std::string quotedText = "\"";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xC3 would be negative and fall under 0x20; as unsigned
    // it passes through, and UTF-8 text stays whole.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quotedText += '\\';
      quotedText += c;
    } else if (byte < 0x20) {
      char escape[7];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
      quotedText += escape;
    } else {
      quotedText += c;
    }
  }
  return quotedText + '"';
}

void writeKernelJson(std::ostream& out, const std::string& file, const KernelReport& kernel) {
  out << "{\n";
  member(out, "  ", "file", jsonString(file));
  member(out, "  ", "binaryVersion", std::to_string(kernel.binaryVersion));
  member(out, "  ", "exeInfo", quoted(kernel.exeInfo));
  member(out, "  ", "exeInfoFlags", flagNames(kernel.exeInfo));
  member(out, "  ", "spuStackSize", std::to_string(kernel.spuStackSize));
  member(out, "  ", "vcuStackSize", std::to_string(kernel.vcuStackSize));
  member(out, "  ", "vpuStackSize", std::to_string(kernel.vpuStackSize));
  member(out, "  ", "localMemSize", std::to_string(kernel.localMemSize));
  member(out, "  ", "asyncCopy", std::to_string(kernel.asyncCopy));
  member(out, "  ", "instrBufSize", std::to_string(kernel.instrBufSize));
  member(out, "  ", "constPoolSize", std::to_string(kernel.constPoolSize));
  member(out, "  ", "localSize", std::to_string(kernel.localSize));
  member(out, "  ", "elfSize", std::to_string(kernel.elfSize));
  writeCompileOuts(out, kernel.compileOutList);
  out << "}\n";
}

void writeCompileOutListJson(std::ostream& out, const std::string& file,
                             const CompileOutListReport& list) {
  out << "{\n";
  member(out, "  ", "file", jsonString(file));
  writeCompileOuts(out, list);
  out << "}\n";
}

}  // namespace tovu_tool
