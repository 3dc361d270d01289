/*
 * Holds the room's chat rules apart from its controls. CForbiddenWords and CChatData fill their
 * lists from ini files through CWinIniFile, CRoomChat checks and builds outgoing lines against an
 * IChatBox, and free functions lay out the emoticon picker and open chat links. A picked phrase or
 * voice line is put into the input and then goes through OnSendChat and SendChatText, the same
 * path as a typed line. Lengths are counted in bytes, and texts are cut or matched only on GBK
 * character boundaries.
 */
#include "lobby/core/ChatRules.h"

#include <cstring>
#include <string>

#include "base/ERString.h"
#include "base/ErrorLogSystem.h"
#include "lobby/core/MessageBox.h"
#include "platform/ui/ui.h"

const char kChatTooFastText[] = "请不要频繁的发消息！";
const char kChatTooLongText[] = "输入字数超长,最多100个字符！";
const char kChatForbiddenText[] = "您的发言包含非法字符！";
const char kSystemTipHeader[] = "[系统提示]\r\n";
const char kChatDataFile[] = "Data\\ChatData.ini";

namespace {

const char kChatRulesSource[] = ".\\RoomDlg";
const char kForbiddenSection[] = "UnpermissionString";

// A value of at most `limit` bytes, cut before a character that would
// straddle the limit.
CString ChatRulesIniText(const CWinIniFile& ini, const char* section, const char* key, int limit) {
  char buffer[CWinIniFile::kLineSize];
  ini.LoadProfileString(buffer, sizeof buffer, section, key, "");
  const CString text(buffer);
  return text.GetLength() > limit ? GetStrLeft(text, limit - 1) : text;
}

CString Upper(const char* text) {
  std::string s(text != nullptr ? text : "");
  platform::GbkMakeUpper(s.data());
  return CString(s);
}

void LoadPhrases(const CWinIniFile& ini, const char* section, bool voices, SChatPhraseList* list) {
  *list = SChatPhraseList();
  // When TextNumber is outside 1..99 the list stays empty, but nShowCharNum has already been read.
  // A missing key gives 0, which returns without a warning.
  const int count = ini.LoadProfileInt(section, "TextNumber", 0);
  list->nShowCharNum = ini.LoadProfileInt(section, "ShowCharNum", 0);
  if (count < 1 || count > CChatData::kMaxPhrases) {
    if (count != 0) OutputWarning(kLogWarning, kChatRulesSource, __LINE__, "[%s] TextNumber 不合法<%d>", section, count);
    return;
  }
  // The keys are numbered from 1 (Text1..TextN), but the phrases are stored from index 0. For
  // [Wav], the two voice-file lists grow in step with texts.
  for (int i = 1; i <= count; ++i) {
    char key[32];
    snprintf(key, sizeof key, "Text%d", i);
    list->texts.push_back(ChatRulesIniText(ini, section, key, CChatData::kMaxPhraseLength));
    if (!voices) continue;
    snprintf(key, sizeof key, "WavName_b%d", i);
    list->wavNamesB.push_back(ChatRulesIniText(ini, section, key, CChatData::kMaxPhraseLength));
    snprintf(key, sizeof key, "WavName_g%d", i);
    list->wavNamesG.push_back(ChatRulesIniText(ini, section, key, CChatData::kMaxPhraseLength));
  }
}

}  // namespace

// [SECTION] Forbidden words

bool GbkContainsWord(const char* text, const char* word) {
  if (text == nullptr || word == nullptr || word[0] == '\0') return false;
  const size_t length = strlen(word);
  // p moves one whole character at a time, so every candidate match starts on a character boundary
  // of the text.
  for (const char* p = text; *p != '\0'; p += platform::GbkCharLen(p)) {
    if (strncmp(p, word, length) != 0) continue;
    // The match must end where a character of the text ends.
    const char* end = p;
    while (static_cast<size_t>(end - p) < length) end += platform::GbkCharLen(end);
    // A match is rejected when its last byte is only the lead byte of a double-byte character in
    // the text, because end then steps past length.
    if (static_cast<size_t>(end - p) == length) return true;
  }
  return false;
}

CString CutGbkText(const CString& text, int maxBytes) {
  if (text.GetLength() <= maxBytes) return text;
  const char* p = text.GetString();
  int keep = 0;
  while (keep < text.GetLength()) {
    // A lead byte followed by the terminator counts as one byte. Example with maxBytes 2 and text
    // "A" plus one double-byte character: keep becomes 1, then 1 + 2 > 2 stops the loop, and the
    // result is "A".
    const int step = IsDBCSLeadByte(static_cast<BYTE>(p[keep])) && p[keep + 1] != '\0' ? 2 : 1;
    if (keep + step > maxBytes) break;
    keep += step;
  }
  return text.Left(keep);
}

int CForbiddenWords::Load(const CWinIniFile& ini) {
  m_Words.clear();
  // A missing or negative Num reads no words.
  int count = ini.LoadProfileInt(kForbiddenSection, "Num", 0);
  if (count > CWinIniFile::kMaxLines) {
    // No file holds more keys than lines.
    OutputWarning(kLogWarning, kChatRulesSource, __LINE__, "非法字符数目过大<%d>", count);
    count = CWinIniFile::kMaxLines;
  }
  // Unlike the phrase keys, these keys are 0-based: String0..String<count - 1>. Every key up to
  // count is stored, even an empty one, and an empty word never matches.
  for (int i = 0; i < count; ++i) {
    char key[32];
    snprintf(key, sizeof key, "String%d", i);
    // The words are stored upper-cased so they compare with the upper-cased text in
    // HasForbiddenText.
    m_Words.push_back(Upper(ChatRulesIniText(ini, kForbiddenSection, key, kMaxWordLength)));
  }
  return GetCount();
}

int CForbiddenWords::LoadFile(const CString& path) {
  // The list is cleared before the read, so an unreadable file leaves no words.
  m_Words.clear();
  CWinIniFile ini;
  if (FAILED(ini.Init(path, 1))) return 0;
  return Load(ini);
}

bool CForbiddenWords::HasForbiddenText(const char* text) const {
  // With no words loaded, nothing is forbidden, not even "HTTP" or "FTP".
  if (m_Words.empty() || text == nullptr) return false;
  const CString upper = Upper(text);
  for (const CString& word : m_Words)
    if (GbkContainsWord(upper, word)) return true;
  return GbkContainsWord(upper, "HTTP") || GbkContainsWord(upper, "FTP");
}

// [SECTION] Chat data file

CString SChatPhraseList::GetText(int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  return texts[static_cast<size_t>(index)];
}

CString SChatPhraseList::GetShownText(int index) const {
  const CString text = GetText(index);
  // A negative nShowCharNum is treated as 0.
  const int shown = nShowCharNum > 0 ? nShowCharNum : 0;
  if (text.GetLength() <= shown) return text;
  return GetStrLeft(text, shown) + "…";
}

BOOL CChatData::Load(const CString& path) {
  // Both lists are reset first, so a failed read leaves them empty.
  m_Words = SChatPhraseList();
  m_Wavs = SChatPhraseList();
  CWinIniFile ini;
  if (FAILED(ini.Init(path, 1))) {
    OutputWarning(kLogWarning, kChatRulesSource, __LINE__, "无法读取聊天数据文件：%s", path.GetString());
    return FALSE;
  }
  Load(ini);
  return TRUE;
}

void CChatData::Load(const CWinIniFile& ini) {
  LoadPhrases(ini, "Word", false, &m_Words);
  LoadPhrases(ini, "Wav", true, &m_Wavs);
}

// [SECTION] Emoticons

CString GetChatFaceCode(int index) {
  CString code;
  // For example, index 7 gives "/07" and index 12 gives "/12".
  code.Format(index >= 0 && index < 10 ? "/0%d" : "/%d", index);
  return code;
}

CString GetChatFaceFile(const char* folder, int index) {
  CString file;
  file.Format(index >= 0 && index < 10 ? "%s\\0%d.gif" : "%s\\%d.gif", folder != nullptr ? folder : "", index);
  return file;
}

SChatFaceLayout::SChatFaceLayout(int windowWidth, int windowHeight)
    : nColumns(windowWidth > 0 ? windowWidth / 24 : 0), nRows(windowHeight > 0 ? windowHeight / 24 - 1 : 0) {}

CRect SChatFaceLayout::GetSlotRect(int slot) const {
  if (nColumns <= 0 || slot < 0) return CRect();
  // Example with 8 columns: slot 9 is column 1, row 1, which gives the rect (28, 28, 48, 48).
  const int left = 4 + 24 * (slot % nColumns);
  const int top = 4 + 24 * (slot / nColumns);
  return CRect(left, top, left + 20, top + 20);
}

CRect SChatFaceLayout::GetFrameRect(const CRect& picture) {
  return CRect(picture.left - 2, picture.top - 2, picture.left + 22, picture.top + 22);
}

void LayoutChatFaceButtons(int windowWidth, int windowHeight, CRect* previous, CRect* close, CRect* next) {
  // Each button is a quarter of the width, with 20-pixel gaps between them. Example with width
  // 200: the lefts are 5, 75 and 145. Every button is 20 pixels tall, with its top 25 pixels above
  // the bottom.
  const int width = windowWidth / 4;
  const int top = windowHeight - 25;
  const int lefts[3] = {5, width + 25, 2 * width + 45};
  CRect* rects[3] = {previous, close, next};
  for (int i = 0; i < 3; ++i)
    if (rects[i] != nullptr) *rects[i] = CRect(lefts[i], top, lefts[i] + width, top + 20);
}

CRect PlaceChatPicker(const CRect& faceButton, CSize picker) {
  const int bottom = faceButton.top - 2;
  return CRect(faceButton.left, bottom - picker.cy, faceButton.left + picker.cx, bottom);
}

// [SECTION] Links

BOOL IsChatLinkOpenable(const char* text) { return IsWebAddress(text) ? TRUE : FALSE; }

BOOL OpenChatLink(const char* text) {
  if (!IsChatLinkOpenable(text)) {
    OutputWarning(kLogWarning, kChatRulesSource, __LINE__, "聊天中的链接不是网页地址，不能打开");
    return FALSE;
  }
  const INT_PTR result =
      reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", text, nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute returns a value above 32 when it succeeds.
  return result > 32 ? TRUE : FALSE;
}

// [SECTION] CRoomChat

CRoomChat::CRoomChat(IChatBox* box, const CLobbyData* data)
    : m_pBox(box), m_pData(data), m_Clock([] { return GetTickCount(); }) {}

void CRoomChat::AddSystemTip(const char* text, BOOL withHeader, COLORREF textColor, COLORREF headerColor) {
  if (withHeader) m_pBox->AppendChatText(kSystemTipHeader, headerColor);
  m_pBox->AppendChatText(CString(text != nullptr ? text : "") + "\r\n", textColor);
  m_pBox->FocusInput();
}

BOOL CRoomChat::OnSendChat(SChatData* line) {
  m_pBox->HidePickers();
  const DWORD now = m_Clock();
  // The first send always passes because m_bSent is still false. A refused send leaves
  // m_dwLastSend as it was.
  if (m_bSent && TickDiff(now, m_dwLastSend) < static_cast<int32_t>(kChatIntervalMs)) {
    AddSystemTip(kChatTooFastText, FALSE, kChatTipColor, kChatTipHeaderColor);
    return FALSE;
  }
  m_bSent = true;
  // The time is recorded before SendChatText's checks, so a line that is then rejected as empty,
  // too long or forbidden still starts a new interval.
  m_dwLastSend = now;
  return SendChatText(line);
}

BOOL CRoomChat::SendChatText(SChatData* line) {
  CString text = m_pBox->GetInputText();
  const int length = text.GetLength();
  if (length == 0) return FALSE;
  if (length > kMaxChatLine) {
    AddSystemTip(kChatTooLongText, FALSE, kChatTipColor, kChatTipHeaderColor);
    return FALSE;
  }
  // Forbidden words are checked before any "@" prefix is removed.
  if (HasForbiddenText(text)) {
    AddSystemTip(kChatForbiddenText, FALSE, kChatTipColor, kChatTipHeaderColor);
    return FALSE;
  }
  WORD type = CHAT_TYPE_ROOM;
  // "@ " is tested before "@@ ". This order is safe because "@@ " never begins with "@ ".
  if (m_pData != nullptr && m_pData->m_nOpenGm != 0 && length > 2) {
    if (strncmp(text, "@ ", 2) == 0) {
      type = CHAT_TYPE_OPERATOR;
      text = text.Mid(2);
    } else if (strncmp(text, "@@ ", 3) == 0) {
      type = CHAT_TYPE_SYSTEM;
      text = text.Mid(3);
    }
  }
  SChatData chat;
  chat.dwSenderID = m_pData != nullptr ? m_pData->m_dwUserID : 0;
  chat.dwRouteID = 0xFFFFFFFFu;
  chat.wChatType = type;
  chat.SetText(text);
  // m_nVoicePhraseID is -1 except while a voice phrase is being sent, so a typed line carries
  // 0xFFFFFFFF here.
  chat.dwTargetID = static_cast<DWORD>(m_nVoicePhraseID);
  // The input is cleared, and `line` is written, only when every check has passed.
  m_pBox->SetInputText(CString());
  m_pBox->FocusInput();
  if (line != nullptr) *line = chat;
  return TRUE;
}

BOOL CRoomChat::OnVoicePicked(int item, int voiceSet, const CChatData& data, SChatData* line) {
  if (voiceSet == -1 || item < 0 || item >= data.GetWavs().GetCount()) return FALSE;
  // Example: voiceSet 2 with item 3 gives 65539, and voiceSet 1 gives just the item. The id is
  // reset to -1 afterwards, so later lines carry no voice id.
  m_nVoicePhraseID = ((voiceSet - 1) & 1) * 65536 + item;
  m_pBox->SetInputText(data.GetWavs().GetText(item));
  const BOOL sent = OnSendChat(line);
  m_nVoicePhraseID = -1;
  return sent;
}

BOOL CRoomChat::OnPhrasePicked(int item, const CChatData& data, SChatData* line) {
  if (item < 0 || item >= data.GetWords().GetCount()) return FALSE;
  m_pBox->SetInputText(data.GetWords().GetText(item));
  return OnSendChat(line);
}

void CRoomChat::OnFacePicked(int index) {
  // The emoticon code is only appended to the input; nothing is sent until the user sends the
  // line.
  m_pBox->SetInputText(m_pBox->GetInputText() + GetChatFaceCode(index));
  m_pBox->HidePickers();
}
