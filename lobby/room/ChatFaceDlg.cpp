/*
 * Runs the chat's emoticon picker. The constructor sets an in-memory template. OnInitDialog reads
 * the skin's face count, folder and background, places the three buttons and loads page 0. Each
 * LoadPage first drops the shown pictures, then admits each file of the page through the picture
 * door against one page-wide collection and creates a CFacePicture for each picture admitted.
 * Slots whose files have the same identity share one decode. Pictures report pointer moves and
 * presses back to the dialog, which moves the hover frame, or hands the index to the chat and
 * hides itself.
 */
#include "lobby/room/ChatFaceDlg.h"

#include <map>

#include "base/ErrorLogSystem.h"
#include "lobby/skin/SkinBitmap.h"

namespace {

const char kChatFaceDlgSource[] = "ChatFaceDlg";

// The frame static lacks WS_VISIBLE, so it starts hidden. OnInitDialog replaces the buttons'
// rectangles with LayoutChatFaceButtons' places.
const DLGITEM kChatFaceDlgItems[] = {
    {"Button", CChatFaceDlg::IDC_PREV, WS_VISIBLE, 0, "上一页", {5, 147, 66, 167}},
    {"Button", CChatFaceDlg::IDC_CLOSE, WS_VISIBLE, 0, "关闭", {86, 147, 147, 167}},
    {"Button", CChatFaceDlg::IDC_NEXT, WS_VISIBLE, 0, "下一页", {167, 147, 228, 167}},
    {"Static", CChatFaceDlg::IDC_FRAME, 0, 0, "", {0, 0, 24, 24}},
};

}  // namespace

BEGIN_MESSAGE_MAP(CFacePicture, CPictureEx)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CFacePicture::OnMouseMove(UINT, CPoint) {
  // The picture's child window takes the mouse messages over it, so the dialog learns of the hover
  // only through this hook.
  if (m_pOwner != nullptr) m_pOwner->OnFaceHover(this);
}

void CFacePicture::OnLButtonDown(UINT, CPoint) {
  if (m_pOwner != nullptr) m_pOwner->OnFacePressed(this);
}

BEGIN_MESSAGE_MAP(CChatFaceDlg, CSkinDialog)
  ON_BN_CLICKED(CChatFaceDlg::IDC_NEXT, &CChatFaceDlg::OnNext)
  ON_BN_CLICKED(CChatFaceDlg::IDC_PREV, &CChatFaceDlg::OnPrev)
  ON_BN_CLICKED(CChatFaceDlg::IDC_CLOSE, &CChatFaceDlg::OnClosePage)
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CChatFaceDlg::CChatFaceDlg(CRoomChat* chat, CWnd* parent) : CSkinDialog(IDD, parent), m_pChat(chat) {
  // WS_EX_TOOLWINDOW keeps the popup off the taskbar.
  SetTemplate(WS_POPUP, WS_EX_TOOLWINDOW, "", {0, 0, kWidth, kHeight}, kChatFaceDlgItems);
}

// The picture windows are destroyed before the unique_ptrs free their objects.
CChatFaceDlg::~CChatFaceDlg() { DropFaces(); }

BOOL CChatFaceDlg::Create(CWnd* parent) {
  if (!CreateIndirect(&m_Template, parent)) return FALSE;
  // The window exists even when FALSE comes back. FALSE means the skin names faces but page 0
  // shows none; zero faces counts as success.
  return m_bFirstPage || m_nFaceNum == 0;
}

int CChatFaceDlg::GetShownFaces() const {
  int shown = 0;
  for (const auto& face : m_Faces) shown += face != nullptr ? 1 : 0;
  return shown;
}

BOOL CChatFaceDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  LoadSkin(GetSkinFolder(), kSkinFile);
  if (CWinIniFile* ini = GetSkinIni()) {
    // Clamped to 0..kMaxFaces; a missing skin or key gives 0, an empty picker.
    m_nFaceNum = ini->LoadBoundedInt("Stc_Face", "FaceNum", 0, 0, kMaxFaces);
    char folder[CWinIniFile::kLineSize] = {};
    ini->LoadProfileString(folder, sizeof folder, "Stc_Face", "FacePath", "");
    m_crFaceBk = ini->LoadProfileColor("Stc_Face", "FaceBk", RGB(255, 255, 255));
    // The folder is appended to the program folder with no separator added.
    m_strFaceFolder = CString(platform::GetProgramFolder()) + folder;
  }
  struct Dress {
    CSkinButton* button;
    UINT id;
    const char* section;
  };
  const Dress buttons[] = {{&m_btPrev, IDC_PREV, "Prev_Page"}, {&m_btClose, IDC_CLOSE, "Close_Page"},
                           {&m_btNext, IDC_NEXT, "Next_Page"}};
  // Filled in the order prev, close, next, matching the buttons array.
  CRect places[3];
  LayoutChatFaceButtons(kWidth, kHeight, &places[0], &places[1], &places[2]);
  for (int i = 0; i < 3; ++i) {
    buttons[i].button->SubclassDlgItem(buttons[i].id, this);
    ApplyButtonBitmaps(buttons[i].button, buttons[i].section, -1);
    ApplyButtonFont(buttons[i].button, buttons[i].section, -1);
    buttons[i].button->SetWindowPos(nullptr, places[i].left, places[i].top, places[i].Width(), places[i].Height(),
                                    SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_stcFrame.SubclassDlgItem(IDC_FRAME, this);
  ApplyStaticBitmaps(&m_stcFrame, "Stc_Kuang", 0);
  m_bCreated = true;
  // The result feeds Create; a first page that shows nothing makes Create fail.
  m_bFirstPage = LoadPage(0) != FALSE && GetShownFaces() > 0;
  // Returning FALSE keeps the dialog from moving the focus to its first control.
  return FALSE;
}

void CChatFaceDlg::DropFaces() {
  for (auto& face : m_Faces) {
    // Only windows still alive are destroyed. Clearing m_Charges drops the charges the shown
    // pictures held in the page collection.
    if (face != nullptr && face->m_hWnd != nullptr) face->DestroyWindow();
  }
  m_Faces.clear();
  m_Charges.clear();
}

bool CChatFaceDlg::FaceFits(int index, const CString& file, platform::image::PictureAdmission* admission) {
  // Any picture the control reads, its screen and every frame counted.
  platform::image::PictureUse use;
  use.name = "表情";
  use.maxSide = kMaxChatFaceSide;
  use.countFrames = true;
  *admission = LobbyPictureDoor().Admit(file.GetString(), use, &m_PagePictures, true);
  const platform::image::PictureAdmission& a = *admission;
  using platform::image::PictureVerdict;
  switch (a.verdict) {
    case PictureVerdict::kAdmitted:
      return true;
    case PictureVerdict::kMissing:
      // The set only accepts a name once, so a missing file is logged once per name for the
      // dialog's whole life, across pages.
      if (m_MissingLogged.insert(file.GetString()).second) {
        OutputWarning(kLogWarning, kChatFaceDlgSource, __LINE__, "表情无法读取<%d>：%s", index, file.GetString());
      }
      return false;
    case PictureVerdict::kPastSide:
      // The door's line decides whether this rejection is logged, which keeps repeats out of the
      // log.
      if (!a.line.empty()) {
        OutputWarning(kLogWarning, kChatFaceDlgSource, __LINE__, "表情 %d x %d 的边长超过 %d，不予显示<%d>：%s",
                      a.head.width, a.head.height, kMaxChatFaceSide, index, file.GetString());
      }
      return false;
    case PictureVerdict::kPastBudget:
      if (!a.line.empty()) {
        OutputWarning(kLogWarning, kChatFaceDlgSource, __LINE__, "表情页合计超过 %lld 像素，表情不予显示<%d>：%s",
                      static_cast<long long>(kMaxChatFacePagePixels), index, file.GetString());
      }
      return false;
    default:
      // Any other verdict logs the door's own line.
      if (!a.line.empty()) OutputWarning(kLogWarning, a.line.c_str(), kChatFaceDlgSource, __LINE__);
      return false;
  }
}

BOOL CChatFaceDlg::LoadPage(int page) {
  const SChatFaceLayout layout(kWidth, kHeight);
  // A page out of range returns before anything is dropped, so the current page stays shown.
  if (!layout.HasPage(page, m_nFaceNum)) return FALSE;
  DropFaces();
  // The frame would ring a picture that is about to go.
  m_stcFrame.ShowWindow(SW_HIDE);
  m_nPage = page;
  const int first = layout.GetPageStart(page);
  // The page's pictures by their files: slots that name one file (under
  // names that are links to it) show one decode of it.
  std::map<platform::image::FileIdentity, const CFacePicture*> decoded;
  // Indices are absolute and slots relative: with 10 faces and 8 a page, page 1 covers indices 8
  // and 9 in slots 0 and 1.
  for (int index = first; index < m_nFaceNum && index < first + layout.GetPerPage(); ++index) {
    const CRect place = layout.GetSlotRect(index - first);
    const CString file = GetChatFaceFile(m_strFaceFolder, index);
    platform::image::PictureAdmission admission;
    if (!FaceFits(index, file, &admission)) {
      // An empty slot still pushes nullptr, so m_Faces stays indexed by slot for GetFace.
      m_Faces.push_back(nullptr);
      continue;
    }
    auto face = std::make_unique<CFacePicture>(this, index);
    // Ids run from IDC_FACE_FIRST by slot, so each page reuses 2000 upwards; the previous page's
    // windows are already destroyed.
    const bool created = face->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, this, IDC_FACE_FIRST + (index - first));
    const auto same = decoded.find(admission.file);
    // The bytes the door weighed, never the file opened again by its name.
    const bool loaded = created && (same != decoded.end() ? face->LoadShared(*same->second) : face->LoadAdmitted(&admission));
    if (!loaded) {
      if (face->m_hWnd != nullptr) face->DestroyWindow();
      // A file that does not decode is left out, logged once, and never
      // read again; the rest of the page shows.
      if (!admission.line.empty()) {
        OutputWarning(kLogWarning, kChatFaceDlgSource, __LINE__, "表情无法读取<%d>：%s", index, file.GetString());
      }
      m_Faces.push_back(nullptr);
      continue;
    }
    // Only pictures that loaded are recorded, so a failed decode is never shared.
    decoded.emplace(admission.file, face.get());
    face->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    face->SetBackColor(m_crFaceBk);
    face->Show();
    m_Faces.push_back(std::move(face));
    // One charge is kept for each shown picture, not for each slot, so m_Charges is not indexed
    // like m_Faces.
    m_Charges.push_back(std::move(admission.charge));
  }
  return TRUE;
}

void CChatFaceDlg::OnNext() {
  const SChatFaceLayout layout(kWidth, kHeight);
  // With no next page the button does nothing and the current page stays.
  if (layout.HasPage(m_nPage + 1, m_nFaceNum)) LoadPage(m_nPage + 1);
}

void CChatFaceDlg::OnPrev() {
  // Page 0 is the lower bound.
  if (m_nPage > 0) LoadPage(m_nPage - 1);
}

void CChatFaceDlg::OnClosePage() { ShowWindow(SW_HIDE); }

void CChatFaceDlg::OnFaceHover(CFacePicture* face) {
  CRect picture;
  face->GetWindowRect(&picture);
  ScreenToClient(&picture);
  const CRect frame = SChatFaceLayout::GetFrameRect(picture);
  // Below the picture, so the picture keeps the pointer.
  m_stcFrame.SetWindowPos(&CWnd::wndBottom, frame.left, frame.top, frame.Width(), frame.Height(), SWP_NOACTIVATE);
  m_stcFrame.ShowWindow(SW_SHOWNOACTIVATE);
}

void CChatFaceDlg::OnMouseMove(UINT flags, CPoint point) {
  // The dialog itself only gets this message when the pointer is off every picture, so the frame
  // goes.
  m_stcFrame.ShowWindow(SW_HIDE);
  CSkinDialog::OnMouseMove(flags, point);
}

void CChatFaceDlg::OnFacePressed(CFacePicture* face) {
  // An index of -1 marks no emoticon, and such a press is ignored.
  if (face->GetIndex() < 0) return;
  if (m_pChat != nullptr) m_pChat->OnFacePicked(face->GetIndex());
  // The picker hides even with no chat to receive the pick.
  ShowWindow(SW_HIDE);
}
