#include "lobby/LobbyStart.h"

#include <cstdio>

#include "base/ErrorLogSystem.h"
#include "lobby/CLyPlayer.h"
#include "lobby/FaceImageLib.h"
#include "lobby/LobbyData.h"
#include "lobby/MessageBox.h"
#include "netclient/AceGameClient.h"

namespace {

// Log type of the lobby's files ("C_Lobby_Dia").
constexpr BYTE kLobbyLogType = 4;

void Say(const char* text) { std::fprintf(stderr, "%s\n", platform::GbkToUtf8(text).c_str()); }

}  // namespace

int RunLobby(int, char*[]) {
  srand(GetTickCount());
  CLobbyData data;
  CFaceImageLib faces;
  g_pLobbyData = &data;
  g_pFaceImageLib = &faces;
  if (LoadLobbyConfig() == 0) {
    ShowMessageBox(nullptr, "配置文件读取失败！", "", LOBBY_MB_OK);
    Say("配置文件读取失败！");
    g_pLobbyData = nullptr;
    g_pFaceImageLib = nullptr;
    return 1;
  }
  UpdateInstallPathRegistry();
  SetLogLevel(static_cast<DWORD>(data.m_nLogLevel), kLobbyLogType);
  InitErrorLogSystem(data.m_strProgramFolder);
  AceClientBuild();
  faces.SetFaces(data);

  CString text;
  text.Format("碧澜苑大厅：配置已从 %s 读取。大厅的窗口尚未完成，程序到此结束。", data.m_strProgramFolder.GetString());
  Say(text);

  g_LobbyPlayer.Release();
  AceClientRelease();
  ReleaseErrorLogSystem();
  g_pLobbyData = nullptr;
  g_pFaceImageLib = nullptr;
  return 0;
}
