/*
 * Builds the chat pickers' shared dialog from an in-memory template holding one list view, fills
 * the list with at most 100 phrases on init, keeps it fitted to the client area on every resize,
 * and turns a click on an item into the subclass's OnPicked. The constructor sets the template,
 * Create makes the window from it, and OnInitDialog loads the skin, subclasses the list and fills
 * it. PlaceList waits for m_bCreated, which OnInitDialog sets only once the list is subclassed.
 * Both pickers count a built line through CountBuilt, and only when the chat reports one.
 */
#include "lobby/room/ChatPhraseDlg.h"

#include <algorithm>

namespace {

// Phrases a picker can list: item indexes 0 to 99.
constexpr int kMaxItems = 100;
// Floor of the vertical item pitch: the text picker asks for 5 and gets 20, the voice picker asks
// for 50 and keeps it.
constexpr int kMinItemPitch = 20;

// The list's place in the template only; PlaceList sets its real position once the dialog exists.
const DLGITEM kChatPhraseDlgItems[] = {
    {"SysListView32", CChatPhraseDlg::IDC_LIST, WS_VISIBLE | LVS_ICON | LVS_SINGLESEL, 0, "",
     {10, 20, CChatPhraseDlg::kWidth - 10, CChatPhraseDlg::kHeight - 20}},
};

}  // namespace

BEGIN_MESSAGE_MAP(CChatPhraseDlg, CSkinDialog)
  ON_WM_SIZE()
  ON_NOTIFY(NM_CLICK, CChatPhraseDlg::IDC_LIST, &CChatPhraseDlg::OnListClick)
END_MESSAGE_MAP()

CChatPhraseDlg::CChatPhraseDlg(UINT templateId, CWnd* parent, const char* caption, const char* skinFile,
                               int iconSpacingY, CRoomChat* chat, const CChatData* data)
    : CSkinDialog(templateId, parent),
      m_pChat(chat),
      m_pData(data),
      m_pszCaption(caption),
      m_pszSkinFile(skinFile),
      m_nIconSpacingY(iconSpacingY) {
  // Create needs this template, so it must be set before CreateIndirect runs.
  SetTemplate(WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, caption, {0, 0, kWidth, kHeight}, kChatPhraseDlgItems);
}

BOOL CChatPhraseDlg::Create(CWnd* parent) { return CreateIndirect(&m_Template, parent); }

BOOL CChatPhraseDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(m_pszCaption);
  LoadSkin(GetSkinFolder(), m_pszSkinFile);
  SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_List.SubclassDlgItem(IDC_LIST, this);
  m_List.SetBkColor(kListColor);
  m_List.SetTextBkColor(CLR_NONE);
  // The phrases have no pictures: an image list of 1 × 1 keeps the text at
  // the top of each item.
  m_Images.Create(1, 1, ILC_COLOR24, 0, 1);
  m_List.SetImageList(&m_Images, LVSIL_NORMAL);
  m_bCreated = true;
  PlaceList();
  if (m_pData != nullptr) {
    const SChatPhraseList& phrases = GetPhrases();
    // Both limits hold: a list of 120 phrases shows items 0 to 99.
    for (int i = 0; i < phrases.GetCount() && i < kMaxItems; ++i) m_List.InsertItem(i, phrases.GetShownText(i));
  }
  // FALSE keeps Windows from giving the first control the focus.
  return FALSE;
}

void CChatPhraseDlg::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceList();
}

void CChatPhraseDlg::PlaceList() {
  if (!m_bCreated) return;
  CRect client;
  GetClientRect(&client);
  // Margins of 10 left and right, 20 top and bottom; a client narrower than 20 or lower than 40
  // gives a zero-size list, not a negative one.
  m_List.SetWindowPos(nullptr, 10, 20, std::max(0, client.Width() - 20), std::max(0, client.Height() - 40),
                      SWP_NOZORDER | SWP_NOACTIVATE);
  // A pitch lower than a line of text would lay the phrases over each
  // other: the pitch is at least one line.
  m_List.SetIconSpacing(std::max(1, client.Width() - 40), std::max(m_nIconSpacingY, kMinItemPitch));
}

void CChatPhraseDlg::OnListClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  // A click on empty space gives iItem -1 and is ignored, as is any item past the 100 listed.
  if (click->iItem < 0 || click->iItem >= kMaxItems) return;
  OnPicked(click->iItem);
}

void CChatTextDlg::OnPicked(int item) {
  // The picker hides whether or not a line was built.
  if (m_pChat != nullptr && m_pData != nullptr) CountBuilt(m_pChat->OnPhrasePicked(item, *m_pData, m_pLine));
  ShowWindow(SW_HIDE);
}

void CChatWavDlg::OnPicked(int item) {
  // With no voice set chosen the click does nothing and the picker stays open.
  if (m_nVoiceSet == -1) return;
  if (m_pChat != nullptr && m_pData != nullptr) CountBuilt(m_pChat->OnVoicePicked(item, m_nVoiceSet, *m_pData, m_pLine));
  ShowWindow(SW_HIDE);
}
