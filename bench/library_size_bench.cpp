// Size: the text of the shared library this build made, as size(1) counts
// it (every allocated section that is not writable: code, read-only data,
// unwind tables, dynamic symbols), held against a budget. Every kilobyte of
// it ships in each app that carries the library, so it is watched as the
// timings are.
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "suite.h"

namespace tovu_bench {

namespace {

constexpr double kBudgetBytes = 110e3;

std::optional<uint64_t> textBytes(const char* path) {
  if (elf_version(EV_CURRENT) == EV_NONE) {
    return std::nullopt;
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  std::optional<uint64_t> total;
  if (Elf* elf = elf_begin(fd, ELF_C_READ, nullptr)) {
    total = 0;
    Elf_Scn* scn = nullptr;
    while ((scn = elf_nextscn(elf, scn)) != nullptr) {
      GElf_Shdr header;
      if (gelf_getshdr(scn, &header) == nullptr) {
        total.reset();
        break;
      }
      if ((header.sh_flags & SHF_ALLOC) != 0 && (header.sh_flags & SHF_WRITE) == 0) {
        *total += header.sh_size;
      }
    }
    elf_end(elf);
  }
  close(fd);
  return total;
}

}  // namespace

void registerLibrarySize(const Suite& suite) {
  const std::string name = "library_size/text";
  suite.addOnce(name, [](benchmark::State& state) {
    for (auto _ : state) {
      const std::optional<uint64_t> text = textBytes(TOVU_CI_LIBRARY_PATH);
      if (!text) {
        state.SkipWithError("cannot read the section table of " TOVU_CI_LIBRARY_PATH);
        return;
      }
      state.SetIterationTime(1e-3);
      state.counters["text_bytes"] = static_cast<double>(*text);
    }
    state.counters["budget_bytes"] = kBudgetBytes;
  });
  suite.summary.add(RatioGoal{"Size", "text of the shared library", name, "text_bytes",
                              "budget_bytes", "budget", Unit::kKilobytes, 1.0, false});
}

}  // namespace tovu_bench
