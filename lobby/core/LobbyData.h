// The lobby's settings and the session of the logged-in player, in one
// object every part of the lobby reads (`g_pLobbyData`), and the operations
// that fill it from the program folder's configuration files, write the
// proxy choice back, and register a portable install's folder.
//
// Files below the program folder:
//  - "data\LobbyCfg.ini": [Proxy] UseProxy, UseOurProxy, ProxyIP, ProxyUser,
//    ProxyPsw, ProxyPort; [Log] Level; [Game] GreenVer, IntroducerType,
//    IntroducerID; [GameCfg] OpenGm; and the built-in proxy in [OurProxy]
//    ProxyIP, ProxyPort (1080), ProxyUser, ProxyPsw, which are installation
//    settings.
//  - "Face\Face.ini": [Face] FaceNum and the sizes and folder prefixes of
//    the four face kinds. The count is kept within 0..CFaceImageLib::kMaxFaces
//    and each side within 0..CFaceImageLib::kMaxFaceSide: a value beyond is
//    logged and read as the nearer end.
//
// Proxy passwords are kept in the file obfuscated: "ORVX:" followed by hex
// digits of the password's bytes mixed with a fixed key. That only keeps a
// password from being read at a glance over someone's shoulder or in a
// pasted file; anyone with this program's code can undo it, so it is no
// secrecy. What protects the password is the file's mode: SaveProxyConfig
// makes "data\LobbyCfg.ini" readable by its owner only. A value without
// the prefix is read as a plain password, so files written by hand still
// work.
#pragma once

#include "base/OrvNetMsgStruct.h"
#include "platform/core/core.h"

class CLobbyData {
 public:
  CLobbyData();

  // Folder of the running program, ending with '\'; ".\" when its path
  // holds no '\'. Every lobby path is this folder and a relative path.
  CString m_strProgramFolder;

  // Names of the lobby-to-game link, built by the root dialog.
  CString m_strLinkName;
  CString m_strGameWndName;
  CString m_strGameMutexName;  // "GameMutexName_" and the link name

  int m_nLogLevel;       // [Log] Level
  int m_nGreenVer;       // [Game] GreenVer: a portable install
  BYTE m_byIntroType;    // [Game] IntroducerType, copied into every login
  int m_nIntroID;        // [Game] IntroducerID

  // Face.ini
  int m_nFaceNum;
  int m_nFaceWidth;
  int m_nFaceHeight;
  int m_nSmallFaceWidth;
  int m_nSmallFaceHeight;
  int m_nHalfFaceWidth;
  int m_nHalfFaceHeight;
  int m_nWholeFaceWidth;
  int m_nWholeFaceHeight;
  // No setting gives the tree icons; they stay 0 and the tree has none.
  int m_nTreeIconNum;
  int m_nTreeIconWidth;
  int m_nTreeIconHeight;

  // The session.
  DWORD m_dwUserID;          // from the login answer
  CString m_strUserName;     // of the last login request
  char m_szPswMD5[36];       // of the last login request; never logged
  SSToCUserData m_UserData;  // the own record from the login answer
  SSToCRoomTreeData m_CurRoom;  // the room being entered or shown
  CString m_strRoomPath;     // the room's path in the tree, shown by the room
  CString m_strDownURL;      // download address prefix from the login answer

  // Folder prefixes of the four face kinds: program folder, "Face\" and
  // the value of FacePath, SmallFacePath, HalfFacePath, WholeFacePath.
  CString m_strFacePath;
  CString m_strSmallFacePath;
  CString m_strHalfFacePath;
  CString m_strWholeFacePath;

  int m_nOpenGm;  // [GameCfg] OpenGm: the room's administrator chat prefix

  // The built-in proxy (installation settings).
  CString m_strOurProxyIP;
  int m_nOurProxyPort;
  CString m_strOurProxyUser;
  CString m_strOurProxyPsw;

  // The last proxy choice of the login.
  int m_nUseProxy;
  int m_nUseOurProxy;

  // The user's own proxy.
  CString m_strProxyIP;
  DWORD m_dwProxyPort;
  CString m_strProxyUser;
  CString m_strProxyPsw;
};

// The application's data object; NULL until the program sets it.
extern CLobbyData* g_pLobbyData;

// The folder part of a program path: up to and including its last '\'
// (double-byte characters are stepped over), or ".\" without one.
CString GetProgramFolderOf(const char* programPath);

// Fills `data` from "data\LobbyCfg.ini" and "Face\Face.ini" below the
// running program's folder: 1, or 0 when either file cannot be read
// (nothing but the program folder is set then).
int LoadLobbyConfig(CLobbyData* data = g_pLobbyData);
// As LoadLobbyConfig, with the program folder given (system form, ending
// with '\').
int LoadLobbyConfigFrom(CLobbyData* data, const CString& programFolder);

// Writes the six [Proxy] keys of "data\LobbyCfg.ini" from the proxy choice
// and the user's proxy, the password obfuscated. The file is created when
// missing and limited to its owner either way. 1, or 0 when it cannot be
// created or written.
int SaveProxyConfig(CLobbyData* data = g_pLobbyData);

// For a portable install: records the program folder as "DMPath" of the
// machine key "Software\DMSoftware\BlGame" when it differs (ignoring
// letter case), and registers the animated-picture component shipped
// beside the program when its registration names another file. 1, or 0
// when the program folder is empty; 1 at once for other installs.
int UpdateInstallPathRegistry(CLobbyData* data = g_pLobbyData);
// The component's registration below the classes root (this platform
// keeps nothing there).
void RegisterGifAnimatorServer(const CString& folder);

// The stored form of a proxy password and back (see the top of this file).
CString ObfuscateProxyPassword(const char* password);
CString RevealProxyPassword(const char* stored);
