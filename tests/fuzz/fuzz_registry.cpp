// Reads and changes the registry store from an untrusted file.
#include <cstdint>
#include <string>

#include "platform/core/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::RegistryDocument doc(text);
  // Writing what was read and reading it again changes nothing more.
  const std::string once = doc.Text();
  if (platform::RegistryDocument(once).Text() != once) __builtin_trap();
  const std::string key = "HKEY_CURRENT_USER\\" + text.substr(0, text.find_first_of("\r\n]"));
  std::string value;
  doc.HasKey(key);
  doc.GetValue(key, "Name", &value);
  doc.SetValue(key, "Name", "value");
  if (!platform::RegistryDocument(doc.Text()).GetValue(key, "Name", &value) || value != "value") __builtin_trap();
  return 0;
}
