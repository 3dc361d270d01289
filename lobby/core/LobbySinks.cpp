#include "lobby/core/LobbySinks.h"

SLobbySinks g_LobbySinks;

namespace {

// Without an application object: LobbyState alone, no dialog to end.
class CHeadlessLobbyShell : public ILobbyShell {
 public:
  int GetLobbyState() const override { return m_nState; }
  void SetLobbyState(int state) override { m_nState = state; }
  void EndCurrentModal(int) override {}

 private:
  int m_nState = LOBBY_STATE_LOGIN;
};

}  // namespace

ILobbyShell& GetLobbyShell() {
  static CHeadlessLobbyShell headless;
  return g_LobbySinks.pShell != nullptr ? *g_LobbySinks.pShell : headless;
}
