#include "output/utf8_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tovu_tool {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

struct Sequence {
  size_t length = 0;  // 0: the byte at the start begins no well-formed sequence
  uint32_t codePoint = 0;
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The well-formed sequence at `at`, by the table of well-formed byte
// sequences: the second byte's range depends on the first, which is what
// rules out overlong forms, surrogates and values above U+10FFFF.
Sequence sequenceAt(std::string_view bytes, size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    return {1, lead};
  }
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {};
  }
  if (bytes.size() - at < length) {
    return {};
  }
  const auto second = static_cast<unsigned char>(bytes[at + 1]);
  if (second < low || second > high) {
    return {};
  }
  uint32_t codePoint = lead & (0x7FU >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if (!isContinuation(next)) {
      return {};
    }
    codePoint = (codePoint << 6) | (next & 0x3FU);
  }
  return {length, codePoint};
}

// Appends one code point's escape for the terminal, or its bytes unchanged.
void appendForTerminal(std::string& text, std::string_view bytes, const Sequence& sequence) {
  const uint32_t c = sequence.codePoint;
  if (c < 0x20) {
    text += '^';
    text += static_cast<char>(c + 0x40);
  } else if (c == 0x7F) {
    text += "^?";
  } else if (c >= 0x80 && c <= 0x9F) {
    char escape[9];
    // "<U+" four digits ">" and the terminator always fit.
    static_cast<void>(std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(c)));
    text += escape;
  } else {
    text.append(bytes.data(), sequence.length);
  }
}

bool isPrintableAscii(char c) { return c >= 0x20 && c < 0x7F; }

// The end of the run of printable ASCII (0x20 to 0x7E) from `at`, looked at
// a word of 8 bytes at a time while every byte of the word is one: names and
// messages are mostly such runs.
size_t printableRunEnd(std::string_view bytes, size_t at) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  while (bytes.size() - at >= sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    // A byte below 0x20 borrows into its high bit; one of 0x7F or above has
    // it set before adding 1 or after. A flagged word may hold printable
    // bytes after the first that is not: the loop below reads it byte by byte.
    const uint64_t below = (word - 0x20 * kOnes) & ~word;
    const uint64_t above = (word + kOnes) | word;
    if (((below | above) & kHighBits) != 0) {
      break;
    }
    at += sizeof word;
  }
  while (at < bytes.size() && isPrintableAscii(bytes[at])) {
    ++at;
  }
  return at;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const Sequence sequence = sequenceAt(bytes, at);
    if (sequence.length == 0) {
      return false;
    }
    at += sequence.length;
  }
  return true;
}

std::string validUtf8(std::string_view bytes) {
  if (isValidUtf8(bytes)) {
    return std::string(bytes);
  }
  std::string text;
  text.reserve(bytes.size() + 8);
  for (size_t at = 0; at < bytes.size();) {
    const Sequence sequence = sequenceAt(bytes, at);
    if (sequence.length == 0) {
      text += kReplacement;
      ++at;
    } else {
      text.append(bytes.substr(at, sequence.length));
      at += sequence.length;
    }
  }
  return text;
}

void appendTerminalText(std::string& text, std::string_view bytes) {
  // Names and paths are nearly always printable ASCII throughout: then they
  // are appended at once.
  if (isPrintableAscii(bytes)) {
    text.append(bytes);
    return;
  }
  for (size_t at = 0; at < bytes.size();) {
    // A run of printable ASCII, most of any name or message, is kept as it
    // is in one append.
    const size_t end = printableRunEnd(bytes, at);
    if (end != at) {
      text.append(bytes.data() + at, end - at);
      at = end;
      continue;
    }
    const Sequence sequence = sequenceAt(bytes, at);
    if (sequence.length == 0) {
      text += kReplacement;
      ++at;
    } else {
      appendForTerminal(text, bytes.substr(at), sequence);
      at += sequence.length;
    }
  }
}

bool isPrintableAscii(std::string_view bytes) {
  // The bytes flagged as printableRunEnd flags them, a word at a time with
  // no branch per word, the last word ending at the last byte: a line of
  // output is all printable nearly always.
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  if (bytes.size() < sizeof(uint64_t)) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return isPrintableAscii(c); });
  }
  const auto flags = [](const char* at) {
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return ((word - 0x20 * kOnes) & ~word) | (word + kOnes) | word;
  };
  uint64_t flagged = flags(bytes.data() + bytes.size() - sizeof(uint64_t));
  for (size_t at = 0; bytes.size() - at > sizeof(uint64_t); at += sizeof(uint64_t)) {
    flagged |= flags(bytes.data() + at);
  }
  return (flagged & kHighBits) == 0;
}

std::string terminalText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  appendTerminalText(text, bytes);
  return text;
}

std::string hexBytes(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace tovu_tool
