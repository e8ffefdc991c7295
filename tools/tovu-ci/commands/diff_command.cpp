#include "commands/diff_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compare/diff_output.h"
#include "compare/image_diff.h"
#include "input/file_reader.h"
#include "input/tree_pairs.h"
#include "jobs/check_run.h"
#include "jobs/progress_line.h"
#include "output/utf8_text.h"

namespace tovu_tool {
namespace {

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

PairResult unreadable(const std::string& path, std::string error) {
  PairResult result;
  result.outcome = PairOutcome::kUnreadable;
  result.unreadable = path;
  result.error = std::move(error);
  return result;
}

// A pair not compared because memory ran short: in kernel creation, with
// the library's reason, or in the tool itself.
PairResult outOfMemory(ShortSide side, std::string reason) {
  PairResult result;
  result.outcome = PairOutcome::kOutOfMemory;
  result.shortSide = side;
  result.error = std::move(reason);
  return result;
}

ShortSide sideOf(const MemoryShortage& shortage) {
  if (shortage.oldSide && shortage.newSide) {
    return ShortSide::kBoth;
  }
  return shortage.oldSide ? ShortSide::kOld : ShortSide::kNew;
}

// What each thread keeps from one pair to the next: the readers with their
// buffers (both files of a pair are held at once, so each side has one),
// the comparison with the room of its reports, and the differences with the
// room of their strings.
struct PairState {
  FileReader oldReader;
  FileReader newReader;
  ImageDiff images;
  std::optional<DifferenceList> differences;  // made at the first pair
};

// The pair's share of the memory budget the jobs share, as check's jobs
// share it: what both files take, taken at once so that no job holds a part
// while it waits for the rest; and the readers done with their files, on
// every way out.
class PairShare {
 public:
  PairShare(MemoryBudget& budget, PairState& state) : budget_(budget), state_(state) {}
  PairShare(const PairShare&) = delete;
  PairShare& operator=(const PairShare&) = delete;
  ~PairShare() {
    state_.oldReader.finish();
    state_.newReader.finish();
    budget_.give(share_);
  }
  void take(uint64_t oldSize, uint64_t newSize) {
    share_ = memoryShareOf(oldSize) + memoryShareOf(newSize);
    budget_.take(share_);
  }

 private:
  MemoryBudget& budget_;
  PairState& state_;
  uint64_t share_ = 0;
};

PairResult diffFiles(const WalkedFile& oldFile, const WalkedFile& newFile, MemoryBudget& budget,
                     PairState& state, DifferenceList& differences) {
  for (const WalkedFile* file : {&oldFile, &newFile}) {
    if (!file->error.empty()) {
      return unreadable(file->path, file->error);
    }
  }
  PairShare share(budget, state);
  const ReadFile oldOpened = state.oldReader.open(oldFile.path, oldFile.seen);
  if (!oldOpened.ok()) {
    return unreadable(oldFile.path, oldOpened.error);
  }
  const ReadFile newOpened = state.newReader.open(newFile.path, newFile.seen);
  if (!newOpened.ok()) {
    return unreadable(newFile.path, newOpened.error);
  }
  share.take(state.oldReader.openedSize(), state.newReader.openedSize());
  const ReadFile oldRead = state.oldReader.readOpened(oldFile.path);
  if (!oldRead.ok()) {
    return unreadable(oldFile.path, oldRead.error);
  }
  const ReadFile newRead = state.newReader.readOpened(newFile.path);
  if (!newRead.ok()) {
    return unreadable(newFile.path, newRead.error);
  }
  // A file's buffer goes as soon as its kernel holds the bytes: the other
  // kernel then takes memory just given back rather than fresh pages.
  const MemoryShortage shortage = state.images.diff(
      oldRead.bytes, newRead.bytes, differences,
      [&state](bool isNew) { (isNew ? state.newReader : state.oldReader).finish(); });
  if (shortage.any()) {
    return outOfMemory(sideOf(shortage), shortage.reason);
  }
  PairResult result;
  result.outcome = differences.empty() ? PairOutcome::kSame : PairOutcome::kDifferent;
  return result;
}

PairResult comparePair(const FilePair& pair, MemoryBudget& budget, PairState& state,
                       DifferenceList& differences) {
  if (!pair.hasOld) {
    PairResult result;
    result.outcome = PairOutcome::kAdded;
    return result;
  }
  if (!pair.hasNew) {
    PairResult result;
    result.outcome = PairOutcome::kRemoved;
    return result;
  }
  try {
    return diffFiles(pair.oldFile, pair.newFile, budget, state, differences);
  } catch (...) {
    // Only memory exhaustion gets here; the run goes on.
    differences.clear();
    return outOfMemory(ShortSide::kPair, {});
  }
}

// Whether the pair sets the status: a file on one side only always does,
// and so does a verdict that differs; another difference when its class is
// counted.
bool counts(PairOutcome outcome, const DiffClassSet& found, const DiffClassSet& counted) {
  switch (outcome) {
    case PairOutcome::kAdded:
    case PairOutcome::kRemoved:
      return true;
    case PairOutcome::kDifferent:
      return found.has(DiffClass::kVerdict) || found.meets(counted);
    case PairOutcome::kSame:
    case PairOutcome::kUnreadable:
    case PairOutcome::kOutOfMemory:
      return false;
  }
  return false;
}

DiffForm formOf(const Invocation& invocation) {
  if (invocation.brief) {
    return DiffForm::kBrief;
  }
  return invocation.json ? DiffForm::kJson : DiffForm::kText;
}

// The pair compared, with its output made: the thread that compares it
// writes it out too, so that the one that passes results on only copies.
PairResult diffPair(const FilePair& pair, const Invocation& invocation, MemoryBudget& budget,
                    PairState& state) {
  if (state.differences) {
    state.differences->clear();
  } else {
    state.differences.emplace(formOf(invocation));
  }
  DifferenceList& differences = *state.differences;
  PairResult result = comparePair(pair, budget, state, differences);
  result.counts = counts(result.outcome, differences.classes(), invocation.counted);
  const DiffDetail detail = invocation.brief ? DiffDetail::kBrief : DiffDetail::kFull;
  try {
    result.output = invocation.json ? diffJson(pair, result, differences, detail)
                                    : diffText(pair, result, differences, detail);
  } catch (...) {
    // Only memory exhaustion gets here: the pair cannot be told, the run
    // goes on.
    result = outOfMemory(ShortSide::kPair, {});
  }
  return result;
}

// The one pair of two files, or the pairs of two trees.
PairList pairsOf(const std::string& oldPath, const std::string& newPath, bool trees) {
  if (trees) {
    return pairTrees(oldPath, newPath);
  }
  PairList list;
  FilePair pair;
  pair.hasOld = pair.hasNew = true;
  pair.oldFile.path = oldPath;
  pair.newFile.path = newPath;
  list.pairs.push_back(std::move(pair));
  return list;
}

// Writes each pair's result as it is passed on, and keeps what the status
// and the summary are made of.
class PairWriter {
 public:
  PairWriter(size_t pairs, const Invocation& invocation, std::ostream& out, std::ostream& err)
      : invocation_(invocation),
        out_(out),
        err_(err),
        progress_(out, err, ::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1, pairs,
                  "compared", "pairs") {}

  // False once standard output fails: nothing more can be told.
  bool write(size_t index, const FilePair& pair, const PairResult& result) {
    progress_.beforeOutput();
    if (result.outcome == PairOutcome::kUnreadable) {
      progress_.hide();
      trouble_ = true;
      err_ << "tovu-ci: " << terminalText(result.unreadable) << ": " << result.error << '\n';
    } else if (result.outcome == PairOutcome::kOutOfMemory) {
      progress_.hide();
      trouble_ = true;
      err_ << shortageLine(pair, result);
    }
    differs_ = differs_ || result.counts;
    summary_.add(result.outcome);
    out_.write(result.output.data(), static_cast<std::streamsize>(result.output.size()));
    progress_.afterOutput(index + 1);
    return static_cast<bool>(out_);
  }

  // The summary line of two trees, after their pairs.
  void writeSummary(std::vector<std::string> skipped) {
    progress_.hide();
    summary_.setSkipped(std::move(skipped));
    const std::string line = invocation_.json ? summary_.json() : summary_.text();
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  }

  ExitStatus status() const {
    if (trouble_) {
      return ExitStatus::kUsage;
    }
    return differs_ ? ExitStatus::kDiffers : ExitStatus::kSuccess;
  }

 private:
  const Invocation& invocation_;
  std::ostream& out_;
  std::ostream& err_;
  ProgressLine progress_;
  DiffSummary summary_;
  bool trouble_ = false;
  bool differs_ = false;
};

// Lists the roots of both trees, on two of the jobs when there are two: the
// first pair waits for both lists, each a read and a sort of a directory.
void beginBoth(TreePairs& pairs, unsigned jobs) {
  constexpr TreePairs::Side kSides[] = {TreePairs::Side::kOld, TreePairs::Side::kNew};
  std::exception_ptr failures[2];
  runInOrder(
      2, std::min(jobs, 2U),
      [&]() -> IndexWork {
        return [&](size_t side) {
          try {
            pairs.begin(kSides[side]);
          } catch (...) {
            failures[side] = std::current_exception();
          }
        };
      },
      [](size_t) { return true; });
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
}

// The pairs of two trees, each compared as soon as the walks find it.
ExitStatus diffWhileWalking(const Invocation& invocation, unsigned jobs, MemoryBudget& budget,
                            std::ostream& out, std::ostream& err) {
  TreePairs pairs(invocation.operands[0], invocation.operands[1]);
  beginBoth(pairs, jobs);
  PairWriter writer(0, invocation, out, err);
  bool told = true;
  resultsWhileFound<FilePair, PairResult>(
      [&](const auto& take) {
        FilePair pair;
        while (pairs.next(pair) && take(std::move(pair))) {
        }
      },
      jobs, [] { return std::make_shared<PairState>(); },
      [&](const FilePair& pair, PairState& state) {
        return diffPair(pair, invocation, budget, state);
      },
      [&](size_t index, const FilePair& pair, const PairResult& result) {
        told = writer.write(index, pair, result);
        return told;
      });
  if (told) {
    writer.writeSummary(pairs.skipped());
  }
  return writer.status();
}

ExitStatus diffOperands(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& oldPath = invocation.operands[0];
  const std::string& newPath = invocation.operands[1];
  const bool oldTree = isDirectory(oldPath);
  const bool newTree = isDirectory(newPath);
  if (oldTree != newTree) {
    err << "tovu-ci: diff compares two images or two directories: "
        << terminalText(oldTree ? oldPath : newPath) << " is a directory and "
        << terminalText(oldTree ? newPath : oldPath) << " is not\n";
    return ExitStatus::kUsage;
  }
  const unsigned jobs = invocation.jobs != 0 ? invocation.jobs : defaultJobs();
  MemoryBudget budget(kCheckMemoryBudget);
  if (oldTree && ::isatty(STDERR_FILENO) != 1) {
    // With no progress line to show, the pairs are compared while the walks
    // go on.
    return diffWhileWalking(invocation, jobs, budget, out, err);
  }
  // The progress line tells the total, so the walks come first.
  PairList list = pairsOf(oldPath, newPath, oldTree);
  PairWriter writer(list.pairs.size(), invocation, out, err);
  bool told = true;
  resultsInOrder<PairResult, PairState>(
      list.pairs.size(), jobs,
      [&](size_t index, PairState& state) {
        return diffPair(list.pairs[index], invocation, budget, state);
      },
      [&](size_t index, const PairResult& result) {
        told = writer.write(index, list.pairs[index], result);
        return told;
      });
  if (oldTree && told) {
    writer.writeSummary(std::move(list.skipped));
  }
  return writer.status();
}

}  // namespace

ExitStatus runDiff(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  try {
    return diffOperands(invocation, out, err);
  } catch (const std::exception& error) {
    // Only memory exhaustion gets here: trouble, not a difference.
    err << "tovu-ci: " << error.what() << '\n';
    return ExitStatus::kUsage;
  }
}

}  // namespace tovu_tool
