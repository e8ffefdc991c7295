#include "output/debug_output.h"

#include <optional>

#include "output/json_line.h"
#include "output/names.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"
#include "tovu_elf/debug_sections.h"

namespace tovu_tool {
namespace {

using tovu_elf::InstrLoc;

using tovu_elf::DebugLayout;
using tovu_elf::DebugSection;
using tovu_reason::DebugStop;

// Where a section stands in the load: decoded (present or absent), the one
// that does not decode, or after it and so not read.
enum class Read { kDecoded, kStopped, kNotRead };

// The sections in the order the load decodes them, with the member each
// fills; `visit` gets the section's table entry, the member and where the
// section stands, given the section `stopped` at (null: none did).
template <typename Visit>
void forEachDebugSection(const tovu_elf::ELF& elf, const DebugSection* stopped, Visit visit) {
  Read read = Read::kDecoded;
  const auto next = [&](const DebugSection& section, const auto& record) {
    if (&section == stopped) {
      read = Read::kStopped;
    }
    visit(section, record, read);
    if (read == Read::kStopped) {
      read = Read::kNotRead;
    }
  };
  const auto& s = tovu_elf::kDebugSections;
  next(s[0], elf.idInfo);
  next(s[1], elf.spillInfo);
  next(s[2], elf.swpInfo);
  next(s[3], elf.instrInfo);
  next(s[4], elf.latencyInfo);
  next(s[5], elf.controlFlowGraph);
  next(s[6], elf.srcInfo);
  next(s[7], elf.symbolInfo);
  next(s[8], elf.comment);
}

// ---- Text ----------------------------------------------------------------

constexpr const char kIndent[] = "    ";

std::string location(const InstrLoc& loc) {
  return tovu_reason::hexText(loc.address) + ':' + std::to_string(loc.index);
}

std::string quotedText(const std::string& text) { return '"' + terminalText(text) + '"'; }

std::string entries(size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

std::string summaryText(const tovu_elf::IdInfo& id) {
  return "code " + std::to_string(id.code) + ", valueA " + std::to_string(id.valueA) + ", valueB " +
         std::to_string(id.valueB);
}
template <typename Record>
std::string summaryText(const Record& record) {
  return entries(record.entries.size());
}
std::string summaryText(const tovu_elf::SwpInfo& swp) { return entries(swp.locs.size()); }

void writeLines(std::ostream&, const tovu_elf::IdInfo&) {}

void writeLines(std::ostream& out, const tovu_elf::SpillInfo& spill) {
  for (const auto& [loc, value] : spill.entries) {
    out << kIndent << location(loc) << "  kind " << unsigned{value.kind} << "  "
        << quotedText(value.text) << '\n';
  }
}

void writeLines(std::ostream& out, const tovu_elf::SwpInfo& swp) {
  for (const tovu_elf::SwpLoc& loc : swp.locs) {
    out << kIndent << tovu_reason::hexText(loc.address) << '\n';
  }
}

void writeLines(std::ostream& out, const tovu_elf::InstrInfo& instr) {
  for (const auto& [loc, value] : instr.entries) {
    out << kIndent << location(loc) << "  kind " << unsigned{value.kind} << '\n';
  }
}

void writeLines(std::ostream& out, const tovu_elf::LatencyInfo& latency) {
  for (const auto& [loc, records] : latency.entries) {
    for (const tovu_elf::LatencyInfoValue& record : records) {
      out << kIndent << location(loc) << "  values";
      for (const uint8_t value : record.values) {
        out << ' ' << unsigned{value};
      }
      out << '\n';
    }
  }
}

void writeLines(std::ostream& out, const tovu_elf::ControlFlowGraph& graph) {
  for (const tovu_elf::CfgEntry& entry : graph.entries) {
    out << kIndent << "words";
    for (const uint32_t word : entry.words) {
      out << ' ' << tovu_reason::hexText(word);
    }
    out << '\n';
  }
}

void writeLines(std::ostream& out, const tovu_elf::SrcInfo& src) {
  for (const auto& [key, list] : src.entries) {
    out << kIndent << quotedText(key) << ':';
    for (const std::string& item : list.items) {
      out << ' ' << quotedText(item);
    }
    out << '\n';
  }
}

void writeLines(std::ostream& out, const tovu_elf::SymbolInfo& symbols) {
  for (const auto& [name, symbol] : symbols.entries) {
    out << kIndent << quotedText(name) << "  kind " << unsigned{symbol.kind} << "  address "
        << tovu_reason::hexText(symbol.address) << '\n';
  }
}

void writeLines(std::ostream& out, const tovu_elf::Comment& comment) {
  for (const std::string& entry : comment.entries) {
    out << kIndent << quotedText(entry) << '\n';
  }
}

// ---- JSON ----------------------------------------------------------------

Json locJson(const InstrLoc& loc) {
  Json json = Json::object();
  json["address"] = loc.address;
  json["index"] = loc.index;
  return json;
}

Json entry(Json key, Json value) {
  Json json = Json::object();
  json["key"] = std::move(key);
  json["value"] = std::move(value);
  return json;
}

// A map entry whose key is a text of the image: "key", with "keyBytes" when
// it is not valid UTF-8, then "value".
Json textEntry(const std::string& key, Json value) {
  Json json = Json::object();
  setText(json, "key", key);
  json["value"] = std::move(value);
  return json;
}

Json recordJson(const tovu_elf::IdInfo& id) {
  Json json = Json::object();
  json["code"] = id.code;
  json["valueA"] = id.valueA;
  json["valueB"] = id.valueB;
  return json;
}

Json recordJson(const tovu_elf::SpillInfo& spill) {
  Json list = Json::array();
  for (const auto& [loc, value] : spill.entries) {
    Json json = Json::object();
    json["kind"] = value.kind;
    setText(json, "text", value.text);
    list.push_back(entry(locJson(loc), std::move(json)));
  }
  return Json{{"entries", std::move(list)}};
}

Json recordJson(const tovu_elf::SwpInfo& swp) {
  Json list = Json::array();
  for (const tovu_elf::SwpLoc& loc : swp.locs) {
    list.push_back(Json{{"address", loc.address}});
  }
  return Json{{"locs", std::move(list)}};
}

Json recordJson(const tovu_elf::InstrInfo& instr) {
  Json list = Json::array();
  for (const auto& [loc, value] : instr.entries) {
    list.push_back(entry(locJson(loc), Json{{"kind", value.kind}}));
  }
  return Json{{"entries", std::move(list)}};
}

Json recordJson(const tovu_elf::LatencyInfo& latency) {
  Json list = Json::array();
  for (const auto& [loc, records] : latency.entries) {
    Json values = Json::array();
    for (const tovu_elf::LatencyInfoValue& record : records) {
      values.push_back(Json{{"values", record.values}});
    }
    list.push_back(entry(locJson(loc), std::move(values)));
  }
  return Json{{"entries", std::move(list)}};
}

Json recordJson(const tovu_elf::ControlFlowGraph& graph) {
  Json list = Json::array();
  for (const tovu_elf::CfgEntry& cfgEntry : graph.entries) {
    list.push_back(Json{{"words", cfgEntry.words}});
  }
  return Json{{"entries", std::move(list)}};
}

Json recordJson(const tovu_elf::SrcInfo& src) {
  Json list = Json::array();
  for (const auto& [key, srcList] : src.entries) {
    Json items = Json::object();
    setTexts(items, "items", srcList.items);
    list.push_back(textEntry(key, std::move(items)));
  }
  return Json{{"entries", std::move(list)}};
}

Json recordJson(const tovu_elf::SymbolInfo& symbols) {
  Json list = Json::array();
  for (const auto& [name, symbol] : symbols.entries) {
    Json value = Json::object();
    value["kind"] = symbol.kind;
    value["address"] = symbol.address;
    list.push_back(textEntry(name, std::move(value)));
  }
  return Json{{"entries", std::move(list)}};
}

Json recordJson(const tovu_elf::Comment& comment) {
  Json json = Json::object();
  setTexts(json, "entries", comment.entries);
  return json;
}

Json stopJson(const DebugSection& section, const DebugStop& stop) {
  Json json = Json::object();
  json["size"] = stop.size();
  json["offset"] = stop.shortAt;
  json["wanted"] = stop.shortWanted;
  json["recordsBegun"] = stop.records;
  json["recordStart"] = stop.recordStart;
  if (section.layout == DebugLayout::kCountedEntries) {
    json["announced"] = stop.announced;
  }
  return json;
}

}  // namespace

void writeDebugText(std::ostream& out, const std::string& file, const tovu_elf::ELF& elf,
                    const tovu_reason::Reason* stop) {
  const DebugSection* stopped = stop != nullptr ? tovu_elf::debugSectionOf(stop->code()) : nullptr;
  out << terminalText(file) << '\n';
  forEachDebugSection(elf, stopped,
                      [&](const DebugSection& section, const auto& record, Read read) {
                        out << "  " << section.name << " (" << section.member << "): ";
                        if (read == Read::kNotRead) {
                          out << "not read\n";
                          return;
                        }
                        if (read == Read::kStopped) {
                          out << tovu_reason::debugStopText(*stop) << '\n';
                        } else if (!record) {
                          out << "absent\n";
                          return;
                        } else {
                          out << summaryText(*record) << '\n';
                        }
                        if (record) {
                          writeLines(out, *record);
                        }
                      });
}

void writeDebugJson(std::ostream& out, const std::string& file, const tovu_elf::ELF& elf,
                    const tovu_reason::Reason* stop) {
  const DebugSection* stopped = stop != nullptr ? tovu_elf::debugSectionOf(stop->code()) : nullptr;
  forEachDebugSection(elf, stopped,
                      [&](const DebugSection& section, const auto& record, Read read) {
                        Json document = fileDocument(file);
                        document["section"] = std::string(section.name);
                        document["member"] = std::string(section.member);
                        if (read == Read::kNotRead) {
                          document["read"] = false;
                          writeJsonLine(out, document);
                          return;
                        }
                        document["present"] = read == Read::kStopped || record.has_value();
                        if (record) {
                          document["record"] = recordJson(*record);
                        }
                        if (read == Read::kStopped) {
                          document["stop"] = stopJson(section, *tovu_elf::debugStopOf(*stop));
                        }
                        writeJsonLine(out, document);
                      });
}

void writeDebugRefusalJson(std::ostream& out, const std::string& file,
                           const tovu_reason::Reason& refusal, absl::Span<const uint8_t> image) {
  Json document = fileDocument(file);
  setRefusal(document, refusal, image);
  writeJsonLine(out, document);
}

}  // namespace tovu_tool
