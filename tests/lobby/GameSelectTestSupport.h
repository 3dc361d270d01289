// Stand-ins for the game-selection dialog's windows and the launcher's
// program check, for the tests of CGameSelectLogic.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lobby/core/LobbyData.h"
#include "lobby/select/GameSelectLogic.h"

namespace lobbytest {

class TestSelectView : public IGameSelectView {
 public:
  bool IsWindowReady() const override { return ready; }
  HWND GetDialogWindow() const override { return window; }
  void OnTreeRebuilt(const CRoomTree& tree) override {
    ++rebuilt;
    texts.clear();
    for (const SRoomTreeItem& item : tree.GetItems()) texts.push_back(item.strText.str());
  }
  void HideDialog() override { events.push_back("HideDialog"); }
  void ResetRoom() override {
    events.push_back("ResetRoom " + (g_pLobbyData != nullptr ? g_pLobbyData->m_strRoomPath.str() : std::string()));
  }
  void ShowRoom() override { events.push_back("ShowRoom"); }
  BYTE GetLoginMode() const override { return loginMode; }
  void SetLoginMode(BYTE mode) override { loginMode = mode; }

  bool ready = true;
  HWND window = reinterpret_cast<HWND>(0x5E1EC7);
  int rebuilt = 0;
  std::vector<std::string> texts;  // of the last rebuild
  std::vector<std::string> events;
  BYTE loginMode = 2;
};

// Answers with `answer`; `during` runs while the check "downloads", as a
// modal download dialog would let the pump and the player go on.
class TestInstallCheck : public IGameInstallCheck {
 public:
  int CheckGameVersion(const char* gameName, WORD word1, WORD word2, BOOL* downloading) override {
    calls.push_back(std::string(gameName) + " " + std::to_string(word1) + "." + std::to_string(word2));
    if (during) {
      *downloading = TRUE;
      during();
      *downloading = FALSE;
    }
    return answer;
  }

  int answer = 0;
  std::function<void()> during;
  std::vector<std::string> calls;
};

}  // namespace lobbytest
