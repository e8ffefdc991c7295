/*
 * Restores a saved compile-out list from one file and prints it as JSON or text; out gets nothing
 * until the whole file has been read and restored.
 */
#include "commands/each_command.h"

#include "image/saved_list.h"
#include "input/file_io.h"
#include "output/json_output.h"
#include "output/text_output.h"
#include "output/utf8_text.h"

namespace tovu_tool {

ExitStatus runLoad(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& path = invocation.operands.front();
  const FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    return refuse(err, path, contents.error);
  }
  const RestoredList restored = restoreSavedList(contents.bytes, invocation.newValue);
  // An unset list is the sign of failure, and `refusal` then holds the words for err.
  if (!restored.list) {
    return refuse(err, path, "not a saved compile-out list: " + terminalText(restored.refusal));
  }
  if (invocation.json) {
    writeCompileOutListJson(out, path, *restored.list);
  } else {
    writeCompileOutListText(out, path, *restored.list);
  }
  return ExitStatus::kSuccess;
}

}  // namespace tovu_tool
