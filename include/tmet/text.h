// The text type of the component: every caption, name and message is a
// Text, UTF-16, so that lengths and positions count characters as the
// method's rules do ("σ" and "屈" are one character each). Hosts convert at
// their edges: UTF-8 for files and terminals, code page 936 (GBK) where the
// settings file stores texts.
#pragma once

#include <string>
#include <string_view>

#include <tmet/export.h>

namespace tmet {

using Text = std::u16string;

TMET_API Text Utf8_to_text(std::string_view utf8);
TMET_API std::string Text_to_utf8(const Text& text);

// Encodes a text in code page 936; a character that GBK cannot hold becomes "?".
TMET_API std::string Text_to_gbk(const Text& text);


}  // namespace tmet
