// Where kernel creation's refusals go.
//
// The host's call has no diagnostic: its result is the whole answer, and a
// refused stack text writes the line a host reads on standard error. The
// companion for the inspector and the tests has one, which receives the code
// and a message of facts instead, the stack text's refusal included. A
// message is composed only when there is a diagnostic to hold it, so the
// host's call composes none.
#ifndef TOVU_KERNEL_KERNEL_REPORT_H
#define TOVU_KERNEL_KERNEL_REPORT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/stack_size.h"
#include "yarro_lib/diagnostic.h"

namespace tovu_kernel {

// "1 byte", "24 bytes": the sizes a refusal's message states.
inline std::string bytes(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

inline std::string noMemoryFor(std::string_view what, uint64_t size) {
  return "no memory for " + std::string(what) + " of " + bytes(size);
}

class KernelReport {
 public:
  // Null for the host's call.
  explicit KernelReport(yarro_lib::Diagnostic* diagnostic) : diagnostic_(diagnostic) {}

  yarro_lib::Diagnostic* diagnostic() const { return diagnostic_; }

  // Records a refusal; message() gives its text and is called only when
  // there is a diagnostic.
  template <typename Message>
  void refuse(yarro_lib::DiagCode code, Message&& message) const {
    if (diagnostic_ != nullptr) {
      diagnostic_->code = code;
      diagnostic_->message = message();
    }
  }

  // A stack text checkStackSize refused: the diagnostic, or else the line.
  void refuseStack(StackCore core, std::string_view text, yarro_lib::DiagCode refusal) const {
    if (diagnostic_ != nullptr) {
      refuse(refusal, [&] { return stackRefusalMessage(core, text, refusal); });
    } else {
      writeStackSizeLine(core, text, refusal);
    }
  }

 private:
  yarro_lib::Diagnostic* diagnostic_;
};

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_KERNEL_REPORT_H
