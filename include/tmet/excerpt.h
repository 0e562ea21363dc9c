// Quoting a text from input in a message: escaped and cut the same way
// everywhere (the component's own messages and those of its hosts).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace tmet {

namespace excerpt_detail {

// A byte as an excerpt shows it: control bytes and the backslash escaped.
inline std::string Escaped_byte(unsigned char c) {
  switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\0': return "\\0";
    case '\\': return "\\\\";
    default: break;
  }
  if (c >= 0x20 && c != 0x7F) return std::string(1, static_cast<char>(c));
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
  return buffer;
}

// The length of the UTF-8 sequence at text[i], or 0 when the bytes there are
// not one (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a code point past U+10FFFF).
inline size_t Utf8_length_at(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  unsigned char second = static_cast<unsigned char>(text[i + 1]);
  if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90) ||
      (c == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

}  // namespace excerpt_detail

// A UTF-8 text as a message quotes it, the one way every message of the
// component and its hosts does: control bytes and the backslash escaped
// (\n, \t, \r, \0, \\, \xHH), bytes that are not UTF-8 as \xHH, at most
// `most` characters, a longer text cut with "…". Inline, so that the job
// readers, which hosts also use without the component, share it.
inline std::string Excerpt_of(std::string_view text, size_t most = 40) {
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < text.size();) {
    if (characters == most) return out + "…";
    ++characters;
    size_t length = excerpt_detail::Utf8_length_at(text, i);
    if (length == 0) {  // not UTF-8: the byte's value
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += buffer;
      ++i;
    } else if (length == 1) {
      out += excerpt_detail::Escaped_byte(static_cast<unsigned char>(text[i]));
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace tmet
