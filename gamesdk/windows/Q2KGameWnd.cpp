#include "gamesdk/windows/Q2KGameWnd.h"

namespace {

const char kSourceFile[] = ".\\Q2KGameWnd";
const int kLineBuildFailure = 664;
const int kLineBomb = 1212;

}  // namespace

CWndPosLayout& CQ2KGameWnd::Layout() {
  static CWndPosLayout layout(AnchorTable());
  return layout;
}

CQ2KGameWnd::CQ2KGameWnd() : CPoker4GameWndBase(kSourceFile, kLineBuildFailure, kLineBomb, Layout()) {}

CQ2KGameWnd::~CQ2KGameWnd() = default;
