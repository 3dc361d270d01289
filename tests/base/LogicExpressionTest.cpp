/*
 * Tests CLogicExpression. SetExpress parses a text with single-letter variables and
 * SetVariableValue gives them values. Calculate returns 1 with the result, or 0 when the text
 * cannot be evaluated. The static helpers for reading operators and their priorities are checked
 * on their own.
 */
#include "base/LogicExpression.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

TEST(LogicExpression, EvaluatesConditions) {
  struct Case {
    const char* text;
    std::vector<std::pair<char, int>> values;
    int ok;
    int result;
  } cases[] = {
      {"a>3&&b!=0", {{'a', 5}, {'b', 0}}, 1, 0},
      {"a>3&&b!=0", {{'a', 5}, {'b', 2}}, 1, 1},
      {"(a==1)&&(b==2)", {{'a', 1}, {'b', 2}}, 1, 1},
      {"a<=1||a>=10", {{'a', 10}}, 1, 1},
      {"a<=1||a>=10", {{'a', 5}}, 1, 0},
      {"a < b", {{'a', -5}, {'b', 3}}, 1, 1},  // signed, blanks skipped
      {"5", {}, 1, 5},
      {"1+2", {}, 0, 0},  // + is skipped: two values remain
      {"a==5", {}, 0, 0},  // a never set
      {"&&", {}, 0, 0},    // operator without operands
      {"1 =< 2", {}, 1, 1},  // an operator without meaning yields 1
      {"0 ! 0", {}, 1, 1},
      {"1<2==1", {}, 1, 1},  // equal priorities group from the left
      {"0&&1||1", {}, 1, 1},
      {"1||0&&0", {}, 1, 0},
      {"2>1&&(3>4||1)", {}, 1, 1},
      {"(1", {}, 1, 1},
      {"1)", {}, 1, 1},
      {"((2>1)", {}, 1, 1},
      {"99999999999999>1", {}, 1, 1},  // saturates at the largest int
  };
  // '&&' and '||' share a priority and group from the left: "1||0&&0" is (1||0)&&0, which is 0,
  // while "0&&1||1" is 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CLogicExpression e;
    ASSERT_EQ(1, e.SetExpress(c.text));
    for (const auto& v : c.values) EXPECT_EQ(1, e.SetVariableValue(v.first, v.second));
    int result = -99;
    EXPECT_EQ(c.ok, e.Calculate(result));
    if (c.ok) {
      EXPECT_EQ(c.result, result);
    }
  }
}

TEST(LogicExpression, VariablesAndReparsing) {
  CLogicExpression e;
  EXPECT_EQ(0, e.SetExpress(nullptr));
  EXPECT_EQ(0, e.SetExpress(""));
  ASSERT_EQ(1, e.SetExpress("x>1"));
  EXPECT_EQ(0, e.SetVariableValue('y', 1));
  EXPECT_EQ(1, e.SetVariableValue('x', 2));
  CLogicExpression copy(e);
  int r = 0;
  EXPECT_EQ(1, copy.Calculate(r));
  EXPECT_EQ(1, r);
  // A new text forgets the old variables and their values.
  ASSERT_EQ(1, e.SetExpress("x<1"));
  // x has no value under the new text, so Calculate fails, and 'y' is still not a variable.
  EXPECT_EQ(0, e.Calculate(r));
  EXPECT_EQ(0, e.SetVariableValue('y', 1));
  // Assignment copies the unset state too, so the copy fails as well.
  copy = e;
  EXPECT_EQ(0, copy.Calculate(r));
}

TEST(LogicExpression, LimitsOfTheParser) {
  CLogicExpression e;
  // Twenty distinct letters are taken; a twenty-first refuses the text.
  const std::string twenty = "a&&b&&c&&d&&e&&f&&g&&h&&i&&j&&k&&l&&m&&n&&o&&p&&q&&r&&s&&t";
  ASSERT_EQ(1, e.SetExpress(twenty.c_str()));
  for (char c = 'a'; c <= 't'; ++c) EXPECT_EQ(1, e.SetVariableValue(c, 1));
  int r = 0;
  EXPECT_EQ(1, e.Calculate(r));
  EXPECT_EQ(1, r);
  EXPECT_EQ(0, e.SetExpress((twenty + "&&u").c_str()));
  EXPECT_EQ(0, e.SetVariableValue('a', 1));
  EXPECT_EQ(0, e.Calculate(r));

  // A run of digits longer than 255 is read whole.
  const std::string longNumber(400, '9');
  // The 400 nines saturate at INT_MAX, so the comparison holds.
  ASSERT_EQ(1, e.SetExpress((longNumber + "==" + std::to_string(INT_MAX)).c_str()));
  EXPECT_EQ(1, e.Calculate(r));
  EXPECT_EQ(1, r);
}

TEST(LogicExpression, OperatorCodesAndPriorities) {
  int pos = 0;
  // A two-character operator has its first character in the high byte and its second in the low
  // byte, and pos moves past both. A single character is its own code and moves pos by one.
  EXPECT_EQ(0x213D, CLogicExpression::ReadOperator("!=", pos));
  EXPECT_EQ(2, pos);
  pos = 0;
  EXPECT_EQ('<', CLogicExpression::ReadOperator("<1", pos));
  EXPECT_EQ(1, pos);
  EXPECT_EQ(3, CLogicExpression::GetOperatorPRI('('));
  EXPECT_EQ(2, CLogicExpression::GetOperatorPRI(0x3D3D));
  EXPECT_EQ(1, CLogicExpression::GetOperatorPRI(0x2626));
  // '(' ranks 3, comparisons 2, and '&&' and '||' 1. A character that is no operator gets -1, and
  // applying it to two values gives 1.
  EXPECT_EQ(-1, CLogicExpression::GetOperatorPRI('='));
  EXPECT_EQ(1, CLogicExpression::GetOperateResult(3, 4, '='));
}
