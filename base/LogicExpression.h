// A condition text such as a>3&&b!=0, turned into postfix form once and
// evaluated after its one-letter variables have been given values.
//
// Tokens: decimal numbers (no sign), one-letter variables, the operators
// < > == != <= >= && || (any other run of one or two of = < > & | ! is an
// operator that yields 1) and parentheses; anything else is skipped.
// Comparisons bind tighter than && and ||; equal priorities group from the
// left. Values are signed 32-bit.
#pragma once

#include <vector>

#include "platform/core/core.h"

class CLogicExpression {
 public:
  static constexpr int kMaxVariables = 20;
  // Digits of a number that count; a longer run is read whole and its
  // value saturates at the largest int, as does any value beyond it.
  static constexpr int kMaxDigits = 255;

  CLogicExpression() = default;
  CLogicExpression(const CLogicExpression&) = default;
  CLogicExpression& operator=(const CLogicExpression&) = default;
  ~CLogicExpression() = default;

  // 1 after parsing, 0 for a NULL or empty text and for a text with more
  // than 20 variables, which leaves no expression. Forgets the previous
  // variables.
  int SetExpress(const char* text);
  // 0 when the expression has no such variable.
  int SetVariableValue(char letter, int value);
  // 0 when a variable used has no value, an operator lacks an operand, or
  // the expression does not reduce to exactly one value.
  int Calculate(int& result) const;

  // Parser helpers. Positions advance past what was read.
  static bool IsNumber(char c);
  static int ReadOperand(const char* text, int& pos);
  static bool IsOperator(char c);
  static int ReadOperator(const char* text, int& pos);
  // 3 for parentheses, 2 comparisons, 1 && and ||, -1 anything else.
  static int GetOperatorPRI(int op);
  static bool IsVariable(const char* text, int pos);
  // The variable's index, created on first sight; -1 when 20 exist already.
  int ReadVariable(const char* text, int& pos);
  static int GetOperateResult(int a, int b, int op);

 private:
  enum ItemKind { kOperator = 0, kNumber = 1, kVariable = 2 };
  struct Item {
    int kind;
    int value;  // operator code, number, or variable index
  };

  void Reset();

  std::vector<Item> m_Postfix;
  char m_szVariables[kMaxVariables + 1] = {0};  // letters in index order
  int m_nValues[kMaxVariables] = {0};
  bool m_bSet[kMaxVariables] = {false};
  int m_nVariables = 0;
};
