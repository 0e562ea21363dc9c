#include "platform/text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace tmet {

namespace {

void Append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void Append_utf16(Text& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// The open iconv descriptors of one conversion, shared by the threads of
// the process: a descriptor serves one conversion at a time (an iconv_t is
// not safe for concurrent use), so it is borrowed for a text and given back,
// and the threads that come later reuse what earlier ones opened. Opening
// one is costly (the first one loads the code page's module under the
// dynamic loader's lock), and descriptors per thread would be opened again
// by every new thread, each with a destructor to register. The idle ones
// wait in slots taken and filled by atomic exchange, each on a cache line
// of its own, and a thread looks first in the slot of its id's hash: a
// lock over them made the threads that load settings files at once (every
// text of the file is converted) sleep on each other.
class Iconv_pool {
 public:
  Iconv_pool(const char* to, const char* from) : to_(to), from_(from) {
    for (Slot& slot : slots_) slot.cd.store(None(), std::memory_order_relaxed);
  }

  // A descriptor for the calling thread alone, or (iconv_t)-1.
  iconv_t Take() {
    size_t first = Thread_number();
    for (size_t k = 0; k < slots_.size(); ++k) {
      std::atomic<iconv_t>& slot = slots_[(first + k) % slots_.size()].cd;
      if (slot.load(std::memory_order_relaxed) == None()) continue;
      iconv_t cd = slot.exchange(None(), std::memory_order_acquire);
      if (cd != None()) return cd;
    }
    return iconv_open(to_, from_);
  }

  // Back into a free slot; closed when every slot is taken.
  void Give_back(iconv_t cd) {
    size_t first = Thread_number();
    for (size_t k = 0; k < slots_.size(); ++k) {
      std::atomic<iconv_t>& slot = slots_[(first + k) % slots_.size()].cd;
      iconv_t none = None();
      if (slot.load(std::memory_order_relaxed) == none &&
          slot.compare_exchange_strong(none, cd, std::memory_order_release, std::memory_order_relaxed))
        return;
    }
    iconv_close(cd);
  }

 private:
  static iconv_t None() { return reinterpret_cast<iconv_t>(-1); }

  // A number of the calling thread, from its id (no thread-local data, which
  // a thread might not get memory for in the middle of a job).
  static size_t Thread_number() { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }

  struct alignas(64) Slot {
    std::atomic<iconv_t> cd;
  };

  const char* to_;
  const char* from_;
  std::array<Slot, 64> slots_;
};

// The pools live as long as the process (never destroyed, so that a thread
// still converting while the process ends finds its pool).
Iconv_pool& Gbk_from_utf8() {
  static Iconv_pool& pool = *new Iconv_pool("GBK", "UTF-8");
  return pool;
}

Iconv_pool& Utf8_from_gbk() {
  static Iconv_pool& pool = *new Iconv_pool("UTF-8", "GBK");
  return pool;
}

// A descriptor of a pool, borrowed for one text and given back at the end.
class Borrowed_iconv {
 public:
  explicit Borrowed_iconv(Iconv_pool& pool) : pool_(pool), cd_(pool.Take()) {}
  ~Borrowed_iconv() {
    if (Opened()) pool_.Give_back(cd_);
  }
  Borrowed_iconv(const Borrowed_iconv&) = delete;
  Borrowed_iconv& operator=(const Borrowed_iconv&) = delete;

  // Converts `in` from the conversion's initial state; false when the
  // input is not convertible (or no descriptor could be opened).
  bool Convert(const std::string& in, std::string& out) {
    if (!Opened()) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.assign(in.size() * 4 + 8, '\0');
    char* in_ptr = const_cast<char*>(in.data());
    size_t in_left = in.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    size_t rc = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
    if (rc == static_cast<size_t>(-1) || in_left != 0) return false;
    out.resize(out.size() - out_left);
    return true;
  }

 private:
  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  Iconv_pool& pool_;
  iconv_t cd_;
};

bool Is_blank(char16_t c) { return c == u' '; }

// Length of the decimal number at the start of s (sign, digits, point,
// digits, exponent); 0 when s does not start with a number.
size_t Number_prefix_length(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t exp_digits = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++exp_digits;
    if (exp_digits > 0) i = j;
  }
  return i;
}

// The ASCII part of a text that can belong to a number; other characters end it.
std::string Ascii_prefix(const Text& text, size_t from) {
  std::string out;
  for (size_t i = from; i < text.size() && text[i] < 0x80; ++i) out += static_cast<char>(text[i]);
  return out;
}

// Beyond this many powers of ten every double is 0 or infinite even after
// the shift of a mantissa as long as a text can be, so the exponent is held
// within it: a mantissa and an exponent of any length never overflow the count.
constexpr long long Exponent_bound = 1000000000000000;

// The signed exponent after "e" at from, its size held within the bound.
long long Saturated_exponent(const std::string& s, size_t from) {
  bool negative = false;
  if (from < s.size() && (s[from] == '+' || s[from] == '-')) negative = s[from++] == '-';
  long long exponent = 0;
  for (; from < s.size() && s[from] >= '0' && s[from] <= '9'; ++from)
    exponent = std::min(Exponent_bound, exponent * 10 + (s[from] - '0'));
  return negative ? -exponent : exponent;
}

double C_locale_strtod(const std::string& s) {
  // strtod follows the C locale of the process; the component never calls
  // setlocale, but a host might, so the number is rebuilt locale-free.
  std::string digits;
  long long exp10 = 0;
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) digits += s[i];
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) digits += s[i], --exp10;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) exp10 += Saturated_exponent(s, i + 1);
  std::string canonical = (negative ? "-" : "") + (digits.empty() ? std::string("0") : digits) +
                          "e" + std::to_string(exp10);
  locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  double value = strtod_l(canonical.c_str(), nullptr, c_locale);
  freelocale(c_locale);
  return value;
}

}  // namespace

Text Utf8_to_text(std::string_view utf8) {
  Text out;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      len = 2, cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      len = 3, cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      len = 4, cp = c & 0x07;
    } else {
      len = 0;
    }
    bool valid = len > 0 && i + len <= utf8.size();
    for (size_t k = 1; valid && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc >> 6) != 0x2) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid) {
      cp = 0xFFFD;
      len = 1;
    }
    Append_utf16(out, cp);
    i += len;
  }
  return out;
}

std::string Text_to_utf8(const Text& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    Append_utf8(out, cp);
  }
  return out;
}

std::string Text_to_gbk(const Text& text) {
  std::string out;
  std::optional<Borrowed_iconv> converter;  // taken at the first character beyond ASCII
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    std::string encoded;
    if (!converter) converter.emplace(Gbk_from_utf8());
    if (converter->Convert(Text_to_utf8(Text(1, c)), encoded))
      out += encoded;
    else
      out += '?';
  }
  return out;
}

Text Gbk_to_text(std::string_view gbk) {
  Text out;
  std::optional<Borrowed_iconv> converter;  // taken at the first pair of bytes
  size_t i = 0;
  while (i < gbk.size()) {
    unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    // Code page 936 has one single byte above ASCII, 0x80 for the euro
    // sign; lead bytes of a pair are 0x81 to 0xFE.
    if (c == 0x80) {
      out += u'\u20AC';
      ++i;
      continue;
    }
    std::string decoded;
    bool pair = c != 0xFF && i + 1 < gbk.size();
    if (pair && !converter) converter.emplace(Utf8_from_gbk());
    if (pair && converter->Convert(std::string(gbk.substr(i, 2)), decoded)) {
      out += Utf8_to_text(decoded);
      i += 2;
    } else {
      out += u'?';
      ++i;
    }
  }
  return out;
}

Text Left_chars(const Text& text, long long count) {
  if (count <= 0) return Text();
  return text.substr(0, static_cast<size_t>(count));
}

Text Mid_chars(const Text& text, long long start, long long count) {
  if (count <= 0 || start < 1 || static_cast<unsigned long long>(start) > text.size()) return Text();
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

long long Find_chars(const Text& text, const Text& part) {
  size_t at = text.find(part);
  return at == Text::npos ? 0 : static_cast<long long>(at) + 1;
}

bool Contains_chars(const Text& text, const Text& part) { return text.find(part) != Text::npos; }

Text Trim_blanks(const Text& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && Is_blank(text[first])) ++first;
  while (last > first && Is_blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool Is_decimal_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

namespace {

// The general format with at most digits significant digits.
Text General_format(double value, int digits) {
  if (value == 0.0) return u"0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
  std::string s(buffer);
  // "%G" keeps a decimal point only where needed but writes two exponent
  // digits at least ("1E+08"), which is the general format's form as well.
  size_t e = s.find('E');
  std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
  std::string exponent = e == std::string::npos ? "" : s.substr(e);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  return Utf8_to_text(mantissa + exponent);
}

}  // namespace

Text Number_to_text(float value) { return General_format(static_cast<double>(value), 7); }

Text Number_to_text(double value) { return General_format(value, 15); }

double Leading_number(const Text& text) {
  size_t from = 0;
  while (from < text.size() && Is_blank(text[from])) ++from;
  std::string ascii = Ascii_prefix(text, from);
  size_t length = Number_prefix_length(ascii);
  if (length == 0) return 0.0;
  return C_locale_strtod(ascii.substr(0, length));
}

bool Parse_number(const Text& text, double& value) {
  Text trimmed = Trim_blanks(text);
  std::string ascii = Ascii_prefix(trimmed, 0);
  if (ascii.size() != trimmed.size()) return false;
  size_t length = Number_prefix_length(ascii);
  if (length == 0 || length != ascii.size()) return false;
  value = C_locale_strtod(ascii);
  return true;
}

}  // namespace tmet
