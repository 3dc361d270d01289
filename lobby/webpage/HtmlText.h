// Text helpers the page, its container and the page channel share.
#pragma once

#include <string>

namespace htmltext {
// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& utf8);
bool IsValidUtf8(const std::string& bytes);
}  // namespace htmltext
