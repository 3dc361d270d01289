// Reads the first bytes of files the environment names for fontconfig as
// the page process does before it opens them to itself: whatever their
// prolog, the answer is a plain yes or no, and a yes is a file whose root
// element is `fontconfig`.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lobby/htmlpage/PageSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (pagesandbox::IsFontConfigurationText(text) && text.find("<fontconfig") == std::string::npos) __builtin_trap();
  return 0;
}
