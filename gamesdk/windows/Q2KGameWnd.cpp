/*
 * Gives the 千变双扣 window its own process-wide layout tables, built on first use, and passes them
 * with its log values to the base.
 */
#include "gamesdk/windows/Q2KGameWnd.h"

namespace {

const char kQ2KGameWndFile[] = ".\\Q2KGameWnd";
const int kQ2KLineBuildFailure = 664;
const int kQ2KLineBomb = 1212;

}  // namespace

CWndPosLayout& CQ2KGameWnd::Layout() {
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

CQ2KGameWnd::CQ2KGameWnd() : CPoker4GameWndBase(kQ2KGameWndFile, kQ2KLineBuildFailure, kQ2KLineBomb, Layout()) {}

CQ2KGameWnd::~CQ2KGameWnd() = default;
