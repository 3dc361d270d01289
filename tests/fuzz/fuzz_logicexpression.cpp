// Parses an untrusted condition text and evaluates it.
#include <cstdint>
#include <string>

#include "base/LogicExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte seeds the variables' values; the rest is the text.
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  CLogicExpression e;
  if (e.SetExpress(text.c_str()) == 0) return 0;
  int result = 0;
  e.Calculate(result);  // variables not set yet: fails or gives a value, never more
  const int base = static_cast<int8_t>(data[0]);
  int k = 0;
  for (char c = 'a'; c <= 'z'; ++c, ++k) e.SetVariableValue(c, base * k);
  for (char c = 'A'; c <= 'Z'; ++c, ++k) e.SetVariableValue(c, k % 2 == 0 ? INT32_MIN : INT32_MAX);
  e.Calculate(result);
  CLogicExpression copy(e);
  int again = 0;
  if (copy.Calculate(again) != e.Calculate(result) || again != result) __builtin_trap();
  return 0;
}
