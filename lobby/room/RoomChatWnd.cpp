/*
 * Builds the room's chat area as a child dialog from an in-memory template and keeps its controls
 * in place. OnInitDialog does the setup once: the skin, the chat data and forbidden words from the
 * two stored paths, the rich-edit box with link notices, the limited input line, the four skinned
 * buttons and the voice and phrase pickers, then a first layout and disabled input. The voice and
 * phrase pickers and OnSend all write into the same last-line record and built-line counter. Each
 * picker button hides the other pickers and places its own next to the emoticon button. The
 * emoticon picker is created on its first click.
 */
#include "lobby/room/RoomChatWnd.h"

namespace {

// The forbidden words' file below the program folder.
const char kLobbyCfgFile[] = "data\\lobbycfg.ini";

// The starting layout of the template's controls; PlaceControls moves and sizes all of them again
// at init and on every resize, so these rectangles only matter until then.
const DLGITEM kRoomChatWndItems[] = {
    {"RichEdit20A", CRoomChatWnd::IDC_CHAT_BOX, WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0,
     "", {0, 0, 300, 200}},
    {"Button", CRoomChatWnd::IDC_FACE, WS_VISIBLE, 0, "", {0, 204, 24, 226}},
    {"Button", CRoomChatWnd::IDC_WORD, WS_VISIBLE, 0, "", {28, 204, 52, 226}},
    {"Button", CRoomChatWnd::IDC_WAV, WS_VISIBLE, 0, "", {56, 204, 80, 226}},
    {"Edit", CRoomChatWnd::IDC_INPUT, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, "", {0, 230, 238, 254}},
    {"Button", CRoomChatWnd::IDC_SEND, WS_VISIBLE | WS_TABSTOP, 0, "发送", {242, 229, 300, 255}},
};

// Rows below the chat box: the picker buttons, then the input line.
constexpr int kButtonRow = 26;
// Pixel heights PlaceControls reserves under the chat box, and the width the send button keeps at
// the right end of the input row.
constexpr int kInputRow = 28;
constexpr int kSendWidth = 58;

}  // namespace

BEGIN_MESSAGE_MAP(CRoomChatWnd, CSkinDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(CRoomChatWnd::IDC_SEND, &CRoomChatWnd::OnSend)
  ON_BN_CLICKED(CRoomChatWnd::IDC_WAV, &CRoomChatWnd::OnShowWav)
  ON_BN_CLICKED(CRoomChatWnd::IDC_WORD, &CRoomChatWnd::OnShowWord)
  ON_BN_CLICKED(CRoomChatWnd::IDC_FACE, &CRoomChatWnd::OnShowFace)
  ON_NOTIFY(EN_LINK, CRoomChatWnd::IDC_CHAT_BOX, &CRoomChatWnd::OnLink)
END_MESSAGE_MAP()

CRoomChatWnd::CRoomChatWnd(const CLobbyData* data)
    : CSkinDialog(IDD, nullptr),
      m_strChatDataFile(CString(platform::GetProgramFolder()) + kChatDataFile),
      m_strLobbyCfgFile(CString(platform::GetProgramFolder()) + kLobbyCfgFile),
      m_Chat(this, data),
      m_dlgWav(&m_Chat, &m_ChatData),
      m_dlgText(&m_Chat, &m_ChatData),
      m_dlgFace(&m_Chat) {
  // WS_EX_CONTROLPARENT lets dialog navigation from the parent tab into this child's controls.
  SetTemplate(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, "", {0, 0, 300, 256}, kRoomChatWndItems);
  // The voice and phrase pickers get the same record and counter that OnSend updates, so
  // GetLastLine and GetBuiltLines cover lines built by any of the three paths.
  m_dlgWav.SetLineOut(&m_LastLine, &m_nBuiltLines);
  m_dlgText.SetLineOut(&m_LastLine, &m_nBuiltLines);
}

CRoomChatWnd::~CRoomChatWnd() {
  // The pickers are destroyed here only if their windows exist; the emoticon picker may never have
  // been created.
  for (CWnd* picker : {static_cast<CWnd*>(&m_dlgWav), static_cast<CWnd*>(&m_dlgText),
                       static_cast<CWnd*>(&m_dlgFace)}) {
    if (picker->m_hWnd != nullptr) picker->DestroyWindow();
  }
}

// Takes effect only if called before Create, because OnInitDialog reads both paths once.
void CRoomChatWnd::SetDataFiles(const CString& chatData, const CString& lobbyCfg) {
  m_strChatDataFile = chatData;
  m_strLobbyCfgFile = lobbyCfg;
}

BOOL CRoomChatWnd::Create(CWnd* parent, const CRect& rect) {
  // The caller's rectangle replaces the template's default one before the dialog is built.
  m_Template.rect = rect;
  return CreateIndirect(&m_Template, parent);
}

BOOL CRoomChatWnd::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), kSkinFile);
  // The chat data is loaded before the pickers are created, because they were handed m_ChatData in
  // the constructor.
  m_ChatData.Load(m_strChatDataFile);
  m_Chat.LoadForbiddenWords(m_strLobbyCfgFile);

  m_ChatBox.SubclassDlgItem(IDC_CHAT_BOX, this);
  m_ChatBox.SetBackgroundColor(FALSE, kBoxColor);
  m_ChatBox.SendMessage(EM_AUTOURLDETECT, TRUE);
  // Automatic URL detection marks the links, and ENM_LINK makes the box send the EN_LINK notices
  // that OnLink handles.
  m_ChatBox.SetEventMask(m_ChatBox.GetEventMask() | ENM_LINK);
  m_Input.SubclassDlgItem(IDC_INPUT, this);
  m_Input.SetLimitText(kInputLimit);
  struct Dress {
    CSkinButton* button;
    UINT id;
    const char* section;
  };
  const Dress buttons[] = {{&m_btSend, IDC_SEND, "ChatSend"},
                           {&m_btWav, IDC_WAV, "ChatWav"},
                           {&m_btWord, IDC_WORD, "ChatWord"},
                           {&m_btFace, IDC_FACE, "ChatFace"}};
  for (const Dress& d : buttons) {
    d.button->SubclassDlgItem(d.id, this);
    ApplyButtonBitmaps(d.button, d.section, -1);
    ApplyButtonFont(d.button, d.section, -1);
  }
  // The emoticon picker is not created here; OnShowFace creates it when it is first needed.
  m_dlgWav.Create(this);
  m_dlgText.Create(this);
  // Set only after every control is subclassed, because PlaceControls returns early until then.
  // Any WM_SIZE that arrives during creation therefore moves nothing.
  m_bCreated = true;
  CRect client;
  GetClientRect(&client);
  PlaceControls(client.Width(), client.Height());
  EnableInput(FALSE);
  // FALSE tells the dialog manager that focus has not been set here.
  return FALSE;
}

void CRoomChatWnd::OnSize(UINT type, int cx, int cy) {
  CSkinDialog::OnSize(type, cx, cy);
  PlaceControls(cx, cy);
}

void CRoomChatWnd::PlaceControls(int cx, int cy) {
  if (!m_bCreated) return;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // With a 300x256 client: box height 256-26-28=202, picker buttons at y 205, input top 228, input
  // at y 230 with width 300-58-4=238, send button at x 242. A client shorter than 54 gives the box
  // height 0.
  const int boxHeight = std::max(0, cy - kButtonRow - kInputRow);
  m_ChatBox.SetWindowPos(nullptr, 0, 0, cx, boxHeight, flags);
  CSkinButton* pickers[] = {&m_btFace, &m_btWord, &m_btWav};
  for (int i = 0; i < 3; ++i) pickers[i]->SetWindowPos(nullptr, 28 * i, boxHeight + 3, 24, 22, flags);
  const int inputTop = boxHeight + kButtonRow;
  m_Input.SetWindowPos(nullptr, 0, inputTop + 2, std::max(0, cx - kSendWidth - 4), 24, flags);
  m_btSend.SetWindowPos(nullptr, cx - kSendWidth, inputTop + 1, kSendWidth, 26, flags);
}

void CRoomChatWnd::EnableInput(BOOL enable) {
  for (CWnd* control : {static_cast<CWnd*>(&m_Input), static_cast<CWnd*>(&m_btSend), static_cast<CWnd*>(&m_btWav),
                        static_cast<CWnd*>(&m_btWord), static_cast<CWnd*>(&m_btFace)}) {
    if (control->m_hWnd != nullptr) control->EnableWindow(enable);
  }
}

void CRoomChatWnd::AppendChatText(const CString& text, COLORREF color) {
  if (m_ChatBox.m_hWnd != nullptr) m_ChatBox.AppendText(text, color);
}

CString CRoomChatWnd::GetInputText() const {
  CString text;
  if (m_Input.m_hWnd != nullptr) m_Input.GetWindowText(text);
  return text;
}

void CRoomChatWnd::SetInputText(const CString& text) {
  if (m_Input.m_hWnd == nullptr) return;
  m_Input.SetWindowText(text);
  m_Input.SetSel(text.GetLength(), text.GetLength());
}

void CRoomChatWnd::FocusInput() {
  if (m_Input.m_hWnd != nullptr) m_Input.SetFocus();
}

void CRoomChatWnd::HidePickers() {
  for (CWnd* picker : {static_cast<CWnd*>(&m_dlgWav), static_cast<CWnd*>(&m_dlgText),
                       static_cast<CWnd*>(&m_dlgFace)}) {
    if (picker->m_hWnd != nullptr) picker->ShowWindow(SW_HIDE);
  }
}

void CRoomChatWnd::OnSend() {
  // The counter rises only when OnSendChat reports that it built a line into m_LastLine.
  if (m_Chat.OnSendChat(&m_LastLine)) ++m_nBuiltLines;
}

void CRoomChatWnd::ShowPicker(CWnd* picker) {
  if (picker->m_hWnd == nullptr) return;
  CRect face;
  m_btFace.GetWindowRect(&face);
  CRect own;
  picker->GetWindowRect(&own);
  // Every picker is placed from the emoticon button's screen rectangle and its own size, whichever
  // button opened it.
  const CRect place = PlaceChatPicker(face, own.Size());
  for (CWnd* other : {static_cast<CWnd*>(&m_dlgWav), static_cast<CWnd*>(&m_dlgText),
                      static_cast<CWnd*>(&m_dlgFace)}) {
    if (other != picker && other->m_hWnd != nullptr) other->ShowWindow(SW_HIDE);
  }
  // Raised and shown without activation, so the input line keeps the focus.
  picker->SetWindowPos(&CWnd::wndTop, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  picker->ShowWindow(SW_SHOWNOACTIVATE);
}

void CRoomChatWnd::OnShowWav() { ShowPicker(&m_dlgWav); }
void CRoomChatWnd::OnShowWord() { ShowPicker(&m_dlgText); }
void CRoomChatWnd::OnShowFace() {
  // The emoticons are read when first asked for, not while the room is
  // made between the login and the room tree.
  if (m_dlgFace.m_hWnd == nullptr) m_dlgFace.Create(this);
  ShowPicker(&m_dlgFace);
}

void CRoomChatWnd::OnLink(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* link = reinterpret_cast<const ENLINK*>(header);
  // Only a left-button press opens a link; the other mouse messages EN_LINK reports fall through
  // with result 0.
  if (link->msg != WM_LBUTTONDOWN) return;
  // The link's text is read through the selection, which is put back.
  CHARRANGE old{0, 0};
  m_ChatBox.GetSel(old);
  CHARRANGE range = link->chrg;
  m_ChatBox.SetSel(range);
  const CString text = m_ChatBox.GetSelText();
  // The user's selection is restored before the link opens, so reading the link does not visibly
  // change it.
  m_ChatBox.SetSel(old);
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  OpenChatLink(text);
  SetCursor(previous);
}
