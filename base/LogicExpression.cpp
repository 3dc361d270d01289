/*
 * Turns an infix condition of decimal numbers, single-letter variables, comparisons, &&, || and
 * parentheses into a postfix list by the shunting-yard method, then evaluates that list on a value
 * stack. SetExpress resets the variables, so values must be given with SetVariableValue after it
 * and before Calculate. Comparisons bind tighter than && and ||, which share one level and group
 * left to right: "a>1||b<2&&c==3" becomes a 1 > b 2 < || c 3 == &&, that is
 * ((a>1)||(b<2))&&(c==3).
 */
#include "base/LogicExpression.h"

#include <climits>
#include <cstring>

namespace {

// Two-character operators are coded as first byte * 256 + second, while single ones keep their
// byte, so codes cannot collide: "==" is 61*256+61 = 15677, "<" stays 60.
constexpr int Op2(char a, char b) { return static_cast<unsigned char>(a) * 256 + static_cast<unsigned char>(b); }

constexpr int kOpLess = '<';
constexpr int kOpGreater = '>';
constexpr int kOpEqual = Op2('=', '=');
constexpr int kOpNotEqual = Op2('!', '=');
constexpr int kOpLessEqual = Op2('<', '=');
constexpr int kOpGreaterEqual = Op2('>', '=');
constexpr int kOpAnd = Op2('&', '&');
constexpr int kOpOr = Op2('|', '|');
constexpr int kOpOpen = '(';
constexpr int kOpClose = ')';

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool CLogicExpression::IsNumber(char c) { return c >= '0' && c <= '9'; }

int CLogicExpression::ReadOperand(const char* text, int& pos) {
  int64_t value = 0;
  int digits = 0;
  while (IsNumber(text[pos])) {
    // Digits past kMaxDigits, or after the value exceeds INT_MAX, are consumed but not added; the
    // 64-bit sum stops growing just past INT_MAX, so it cannot overflow.
    if (digits < kMaxDigits && value <= INT_MAX) value = value * 10 + (text[pos] - '0');
    ++digits;
    ++pos;
  }
  // Results above INT_MAX are clamped to it.
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool CLogicExpression::IsOperator(char c) { return c != '\0' && strchr("=<>&|!", c) != nullptr; }

int CLogicExpression::ReadOperator(const char* text, int& pos) {
  const char first = text[pos++];
  // Two operator characters in a row always pair, so "<=" reads as one operator; a lone "=" or "!"
  // keeps its single code, which GetOperatorPRI ranks -1 and GetOperateResult evaluates to 1.
  if (IsOperator(text[pos])) return Op2(first, text[pos++]);
  return static_cast<unsigned char>(first);
}

int CLogicExpression::GetOperatorPRI(int op) {
  switch (op) {
    case kOpOpen:
    case kOpClose:
      return 3;
    case kOpLess:
    case kOpGreater:
    case kOpEqual:
    case kOpNotEqual:
    case kOpLessEqual:
    case kOpGreaterEqual:
      return 2;
    case kOpAnd:
    case kOpOr:
      return 1;
    default:
      return -1;
  }
}

// A variable is one letter, so "ab" reads as two variables.
bool CLogicExpression::IsVariable(const char* text, int pos) { return IsLetter(text[pos]); }

int CLogicExpression::ReadVariable(const char* text, int& pos) {
  const char letter = text[pos++];
  // A repeated letter reuses its slot, so each letter has one value.
  for (int i = 0; i < m_nVariables; ++i) {
    if (m_szVariables[i] == letter) return i;
  }
  // Past kMaxVariables distinct letters the index is -1, and SetExpress rejects the whole
  // expression.
  if (m_nVariables >= kMaxVariables) return -1;
  m_szVariables[m_nVariables] = letter;
  m_szVariables[m_nVariables + 1] = '\0';
  m_nValues[m_nVariables] = 0;
  // A new variable starts unset; Calculate fails until SetVariableValue gives it a value.
  m_bSet[m_nVariables] = false;
  return m_nVariables++;
}

int CLogicExpression::GetOperateResult(int a, int b, int op) {
  switch (op) {
    case kOpLess: return a < b;
    case kOpGreater: return a > b;
    case kOpEqual: return a == b;
    case kOpNotEqual: return a != b;
    case kOpLessEqual: return a <= b;
    case kOpGreaterEqual: return a >= b;
    // Logical operators treat any nonzero operand as true and yield 0 or 1, like the comparisons.
    case kOpAnd: return (a != 0 && b != 0) ? 1 : 0;
    case kOpOr: return (a != 0 || b != 0) ? 1 : 0;
    default: return 1;
  }
}

void CLogicExpression::Reset() {
  m_Postfix.clear();
  m_szVariables[0] = '\0';
  // Only the count is reset; ReadVariable overwrites the value and flag of each slot it reuses.
  m_nVariables = 0;
}

int CLogicExpression::SetExpress(const char* text) {
  Reset();
  // Null or empty text leaves an empty expression and returns 0.
  if (text == nullptr || text[0] == '\0') return 0;
  std::vector<int> stack;
  int pos = 0;
  while (text[pos] != '\0') {
    const char c = text[pos];
    if (IsNumber(c)) {
      m_Postfix.push_back({kNumber, ReadOperand(text, pos)});
    } else if (IsVariable(text, pos)) {
      const int index = ReadVariable(text, pos);
      if (index < 0) {
        Reset();
        return 0;
      }
      m_Postfix.push_back({kVariable, index});
    } else if (IsOperator(c)) {
      const int op = ReadOperator(text, pos);
      const int pri = GetOperatorPRI(op);
      // Stacked operators of equal or higher priority go out first, which gives left-to-right
      // grouping; an open parenthesis stops the unwinding.
      while (!stack.empty() && stack.back() != kOpOpen && GetOperatorPRI(stack.back()) >= pri) {
        m_Postfix.push_back({kOperator, stack.back()});
        stack.pop_back();
      }
      stack.push_back(op);
    } else if (c == '(') {
      stack.push_back(kOpOpen);
      ++pos;
    } else if (c == ')') {
      while (!stack.empty() && stack.back() != kOpOpen) {
        m_Postfix.push_back({kOperator, stack.back()});
        stack.pop_back();
      }
      // A ')' without a matching '(' only flushes every stacked operator.
      if (!stack.empty()) stack.pop_back();
      ++pos;
    } else {
      // Any other character, such as a space, is skipped.
      ++pos;
    }
  }
  // An unmatched ( ends the unwinding; what lies below it is dropped.
  while (!stack.empty() && stack.back() != kOpOpen) {
    m_Postfix.push_back({kOperator, stack.back()});
    stack.pop_back();
  }
  // 1 does not mean the expression is well formed; missing operands show up only when Calculate
  // returns 0.
  return 1;
}

int CLogicExpression::SetVariableValue(char letter, int value) {
  for (int i = 0; i < m_nVariables; ++i) {
    if (m_szVariables[i] == letter) {
      m_nValues[i] = value;
      m_bSet[i] = true;
      return 1;
    }
  }
  // 0 for a letter the expression does not contain.
  return 0;
}

int CLogicExpression::Calculate(int& result) const {
  std::vector<int> values;
  values.reserve(m_Postfix.size());
  for (const Item& item : m_Postfix) {
    switch (item.kind) {
      case kNumber:
        values.push_back(item.value);
        break;
      case kVariable:
        // One unset variable fails the whole evaluation.
        if (!m_bSet[item.value]) return 0;
        values.push_back(m_nValues[item.value]);
        break;
      default: {
        // Each operator replaces the top two values with its result in the lower slot; e.g. with a
        // = 5, "a>1" pushes 5 and 1 and leaves 1.
        if (values.size() < 2) return 0;
        const int b = values.back();
        values.pop_back();
        const int a = values.back();
        values.back() = GetOperateResult(a, b, item.value);
        break;
      }
    }
  }
  // Exactly one value must remain: an empty list or leftovers such as "1 2" fail, and `result` is
  // left unchanged on every failure.
  if (values.size() != 1) return 0;
  result = values[0];
  return 1;
}
