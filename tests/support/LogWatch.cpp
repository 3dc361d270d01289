#include "tests/support/LogWatch.h"

namespace orvtest {

int LogWatch::Count(const std::string& text) {
  const std::string logged = Since();
  int count = 0;
  for (size_t at = logged.find(text); at != std::string::npos; at = logged.find(text, at + text.size())) ++count;
  return count;
}

}  // namespace orvtest
