// The test dialog's message map.
#include "tests/lobby/skin/SkinTestSupport.h"

namespace skintest {

BEGIN_MESSAGE_MAP(CTestSkinDlg, CSkinDialog)
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

}  // namespace skintest
