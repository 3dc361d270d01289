// The room's chat, apart from its controls: system tips, the checks of an
// outgoing line, the forbidden words, the three pickers' data (quick
// phrases, voice phrases, emoticons) and the links clicked in the chat box.
//
// [SECTION] Forbidden words   CForbiddenWords
// [SECTION] Chat data file    CChatData
// [SECTION] Emoticons         GetChatFaceCode, GetChatFaceFile, SChatFaceLayout
// [SECTION] Links             IsChatLinkOpenable, OpenChatLink
// [SECTION] CRoomChat         AddSystemTip, OnSendChat, SendChatText, pickers
//
// An outgoing line (OnSendChat, SendChatText):
//  - within 2000 ms of the last accepted send: "请不要频繁的发消息！", and the
//    time of the last send stays;
//  - empty: nothing; 206 bytes or more: "输入字数超长,最多100个字符！";
//  - holding a forbidden word: "您的发言包含非法字符！";
//  - with the OpenGm setting, "@ " makes an operator line (type 3) and
//    "@@ " a system line (type 4), the prefix dropped; any other line is
//    type 2;
//  - the line becomes an SChatData and the input empties. The room sends
//    it nowhere: no server takes chat from the lobby.
//
// Forbidden words ("data\lobbycfg.ini", [UnpermissionString] Num and
// String0 ... String<Num - 1>) are compared without regard to ASCII case,
// and only whole characters match: GBK trail bytes run 0x40-0xFE and hold
// '\' and '|' and letters, so a byte-wise search would find "\" inside
// "乗" or "A" inside a double-byte character. With at least one word
// configured, a line holding "HTTP" or "FTP" is forbidden too.
//
// Links in the chat box open only as http:// or https:// addresses: a line
// from the server can never make the lobby open a local file or program.
#pragma once

#include <functional>
#include <vector>

#include "base/OrvNetMsgStruct.h"
#include "base/WinIniFile.h"
#include "lobby/core/LobbyData.h"
#include "platform/core/core.h"

// Texts and colours of the chat's own lines.
extern const char kChatTooFastText[];     // "请不要频繁的发消息！"
extern const char kChatTooLongText[];     // "输入字数超长,最多100个字符！"
extern const char kChatForbiddenText[];   // "您的发言包含非法字符！"
extern const char kSystemTipHeader[];     // "[系统提示]\r\n"
constexpr COLORREF kChatTipColor = 0x00FF00;
constexpr COLORREF kChatTipHeaderColor = 0x0000FF;

// An outgoing line holds at most this many bytes.
constexpr int kMaxChatLine = 205;
// Sends closer together than this are refused.
constexpr DWORD kChatIntervalMs = 2000;
// Chat types of the lines the room builds.
constexpr WORD CHAT_TYPE_ROOM = 2;
constexpr WORD CHAT_TYPE_OPERATOR = 3;
constexpr WORD CHAT_TYPE_SYSTEM = 4;

// [SECTION] Forbidden words

class CForbiddenWords {
 public:
  // Each word keeps at most this many bytes (whole characters).
  static constexpr int kMaxWordLength = 255;

  // Reads [UnpermissionString] (the old words are dropped): the count
  // read. A count beyond what a file can hold is cut (logged).
  int Load(const CWinIniFile& ini);
  // The same from a file (system path); 0 when it cannot be read.
  int LoadFile(const CString& path);
  void Clear() { m_Words.clear(); }
  int GetCount() const { return static_cast<int>(m_Words.size()); }
  const std::vector<CString>& GetWords() const { return m_Words; }

  // Whether the text holds a word (see the top of this file). An empty
  // word matches nothing.
  bool HasForbiddenText(const char* text) const;

 private:
  std::vector<CString> m_Words;  // upper-cased
};

// Whether `word` occurs in `text` starting and ending on character
// boundaries of the text.
bool GbkContainsWord(const char* text, const char* word);

// `text` cut to at most `maxBytes` bytes on a character boundary (a lead
// byte at the very end counts as one character).
CString CutGbkText(const CString& text, int maxBytes);

// [SECTION] Chat data file

// One picker's phrases: [Word] or [Wav] of "Data\ChatData.ini".
struct SChatPhraseList {
  int nShowCharNum = 0;            // bytes shown in the list before the cut
  std::vector<CString> texts;      // phrase 1 is texts[0]
  std::vector<CString> wavNamesB;  // [Wav] only: voice files of the two sets
  std::vector<CString> wavNamesG;

  int GetCount() const { return static_cast<int>(texts.size()); }
  // Phrase `index` (0-based), "" outside the list.
  CString GetText(int index) const;
  // As the list shows it: cut to nShowCharNum bytes (whole characters)
  // followed by "…" when it is longer.
  CString GetShownText(int index) const;
};

class CChatData {
 public:
  // Phrases are used only when TextNumber is 1 to 99; each keeps at most
  // this many bytes.
  static constexpr int kMaxPhrases = 99;
  static constexpr int kMaxPhraseLength = 255;

  // Reads the file (system path): FALSE (both lists empty) when it cannot
  // be read.
  BOOL Load(const CString& path);
  void Load(const CWinIniFile& ini);

  const SChatPhraseList& GetWords() const { return m_Words; }
  const SChatPhraseList& GetWavs() const { return m_Wavs; }

 private:
  SChatPhraseList m_Words;
  SChatPhraseList m_Wavs;
};

// The data file below the program folder.
extern const char kChatDataFile[];  // "Data\ChatData.ini"

// [SECTION] Emoticons

// The code an emoticon appends to the input: "/%d", or "/0%d" below 10.
CString GetChatFaceCode(int index);
// Its picture: "%s\%d.gif" with the folder, or "%s\0%d.gif" below 10.
CString GetChatFaceFile(const char* folder, int index);

// The emoticon picker's pages for its window size: 24-pixel cells, the
// last row left for the buttons.
struct SChatFaceLayout {
  int nColumns = 0;
  int nRows = 0;

  SChatFaceLayout(int windowWidth, int windowHeight);
  int GetPerPage() const { return nColumns > 0 && nRows > 0 ? nColumns * nRows : 0; }
  // The picture of slot `slot` of a page, 20 × 20.
  CRect GetSlotRect(int slot) const;
  // The frame shown around a picture under the mouse, 24 × 24.
  static CRect GetFrameRect(const CRect& picture);
  // The first index of page `page`, and whether that page exists for
  // `faceCount` emoticons.
  int GetPageStart(int page) const { return page * GetPerPage(); }
  bool HasPage(int page, int faceCount) const {
    return page >= 0 && GetPerPage() > 0 && GetPageStart(page) < faceCount;
  }
};
// The picker's three buttons: previous, close, next.
void LayoutChatFaceButtons(int windowWidth, int windowHeight, CRect* previous, CRect* close, CRect* next);
// A picker's place: its left edge at the emoticon button's left, its bottom
// 2 pixels above that button's top.
CRect PlaceChatPicker(const CRect& faceButton, CSize picker);

// [SECTION] Links

// Whether a link of the chat box may be opened: an http:// or https://
// address without blanks or control characters.
BOOL IsChatLinkOpenable(const char* text);
// Opens it in the browser: TRUE when it was handed over; anything else is
// refused and logged.
BOOL OpenChatLink(const char* text);

// [SECTION] CRoomChat

// The chat controls of the room.
class IChatBox {
 public:
  virtual ~IChatBox() = default;
  virtual void AppendChatText(const CString& text, COLORREF color) = 0;
  virtual CString GetInputText() const = 0;
  virtual void SetInputText(const CString& text) = 0;
  virtual void FocusInput() = 0;
  // Hides the three pickers.
  virtual void HidePickers() = 0;
};

class CRoomChat {
 public:
  CRoomChat(IChatBox* box, const CLobbyData* data);

  // Milliseconds for the send interval; GetTickCount unless set.
  void SetClock(std::function<DWORD()> clock) { m_Clock = std::move(clock); }

  // Appends, with the header, "[系统提示]\r\n" in the header colour, then the
  // text and "\r\n" in the text colour; the input takes the focus.
  void AddSystemTip(const char* text, BOOL withHeader, COLORREF textColor, COLORREF headerColor);
  // The send button: the interval, then SendChatText. TRUE when a line was
  // built (into `line` when given).
  BOOL OnSendChat(SChatData* line = nullptr);
  // The checks and the line (see the top of this file).
  BOOL SendChatText(SChatData* line = nullptr);

  int LoadForbiddenWords(const CString& file) { return m_Forbidden.LoadFile(file); }
  bool HasForbiddenText(const char* text) const { return m_Forbidden.HasForbiddenText(text); }
  const CForbiddenWords& GetForbiddenWords() const { return m_Forbidden; }

  // The voice picker's item `item` with voice set `voiceSet` (-1: none, and
  // nothing happens): the line carries the phrase's voice id
  // ((voiceSet - 1) & 1) × 65536 + item while it is sent.
  BOOL OnVoicePicked(int item, int voiceSet, const CChatData& data, SChatData* line = nullptr);
  // The quick-phrase picker's item: the phrase is sent.
  BOOL OnPhrasePicked(int item, const CChatData& data, SChatData* line = nullptr);
  // The emoticon picker: the code is appended to the input.
  void OnFacePicked(int index);

  int GetVoicePhraseID() const { return m_nVoicePhraseID; }

 private:
  IChatBox* m_pBox;
  const CLobbyData* m_pData;
  std::function<DWORD()> m_Clock;
  CForbiddenWords m_Forbidden;
  int m_nVoicePhraseID = -1;
  bool m_bSent = false;  // a send passed the interval before
  DWORD m_dwLastSend = 0;
};
