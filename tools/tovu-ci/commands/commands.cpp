/*
 * Calls the function the invocation carries; a given hook goes into a copy, as the caller's
 * invocation is const.
 */
#include "commands/commands.h"

namespace tovu_tool {

ExitStatus runCommand(const Invocation& invocation, std::ostream& out, std::ostream& err,
                      const BeforeRead& beforeRead) {
  if (!beforeRead) {
    return invocation.run(invocation, out, err);
  }
  Invocation hooked = invocation;
  hooked.beforeRead = beforeRead;
  return hooked.run(hooked, out, err);
}

}  // namespace tovu_tool
