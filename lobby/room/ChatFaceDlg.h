// The emoticon picker of the room's chat: a frameless skinned window,
// created hidden by the chat area, showing one page of animated emoticons
// (CFacePicture, 20 × 20 on a grid of 24) with the buttons "上一页",
// "关闭" and "下一页". A frame ("Stc_Kuang") rings the emoticon under the
// pointer; a left press appends the emoticon's code ("/07", "/12") to the
// chat's input and hides the picker.
//
// Its skin file's [Stc_Face] gives FaceNum (how many), FacePath (their
// folder below the program folder, pictures "<n>.gif" or "0<n>.gif" below
// 10) and FaceBk (the colour behind them). Pictures pass the lobby's
// picture door, which opens each file once, without waiting, and reads
// what a picture costs from its header before it is decoded from that
// same file: one wider or taller than kMaxChatFaceSide, one above
// kMaxChatFaceShare, or one that would take the page past
// kMaxChatFacePagePixels (FileBounds.h: each picture's screen and the
// frames the door's walk through a GIF counts, which are all it decodes),
// is left out, its slot empty, with a line in the log the first time, and
// the rest of the page shows; so is a file that is missing, no regular
// file (a pipe never holds the window up), no picture or does not decode,
// which is then never read again. Slots whose names are one file (links
// to it) show one decode of it, charged to the page once.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lobby/core/ChatRules.h"
#include "lobby/skin/FileBounds.h"
#include "lobby/skin/PictureEx.h"
#include "platform/image/PictureDoor.h"
#include "lobby/skin/SkinDialog.h"

class CChatFaceDlg;

// One emoticon of the picker.
class CFacePicture : public CPictureEx {
 public:
  CFacePicture(CChatFaceDlg* owner, int index) : m_pOwner(owner), m_nIndex(index) { m_bPlayOnce = FALSE; }
  int GetIndex() const { return m_nIndex; }

 protected:
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  CChatFaceDlg* m_pOwner;
  int m_nIndex;  // -1: none
};

class CChatFaceDlg : public CSkinDialog {
 public:
  enum { IDD = 136, IDC_NEXT = 1015, IDC_PREV = 1016, IDC_CLOSE = 1017, IDC_FRAME = 1018, IDC_FACE_FIRST = 2000 };
  static constexpr char kSkinFile[] = "Dlg_Chat_Face_Skin.ini";
  static constexpr int kWidth = 244;
  static constexpr int kHeight = 172;
  // More emoticons than any skin names are not read (a larger FaceNum is
  // logged and read as this).
  static constexpr int kMaxFaces = kMaxFileEntries;

  CChatFaceDlg(CRoomChat* chat, CWnd* parent = nullptr);
  ~CChatFaceDlg() override;

  // Modeless and hidden. FALSE when it cannot be made, or names pictures
  // of which its first page shows none. The chat area makes it when it is
  // first asked for: it reads every picture of its first page.
  BOOL Create(CWnd* parent = nullptr);
  using CSkinDialog::Create;
  bool IsCreated() const { return m_bCreated; }

  int GetFaceCount() const { return m_nFaceNum; }
  int GetPage() const { return m_nPage; }
  // The pictures of the page shown, and the one in a slot of it (NULL for
  // an empty slot).
  int GetShownFaces() const;
  CFacePicture* GetFace(int slot) {
    return slot >= 0 && slot < static_cast<int>(m_Faces.size()) ? m_Faces[slot].get() : nullptr;
  }
  CWnd& GetFrame() { return m_stcFrame; }
  // Loads page `page`, FALSE when there is none; a picture that cannot be
  // loaded leaves its slot empty.
  BOOL LoadPage(int page);

  // The pictures' hooks.
  void OnFaceHover(CFacePicture* face);
  void OnFacePressed(CFacePicture* face);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { ShowWindow(SW_HIDE); }
  afx_msg void OnNext();
  afx_msg void OnPrev();
  afx_msg void OnClosePage();
  afx_msg void OnMouseMove(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  void DropFaces();
  // Whether the picture of `index` in `file` is let into the page's
  // pictures (its charge in `admission`); logged, once a file and bound,
  // when not (a missing file once a name).
  bool FaceFits(int index, const CString& file, platform::image::PictureAdmission* admission);

  CRoomChat* m_pChat;
  CSkinButton m_btPrev;
  CSkinButton m_btClose;
  CSkinButton m_btNext;
  CSkinStatic m_stcFrame;
  std::vector<std::unique_ptr<CFacePicture>> m_Faces;  // by slot; NULL left out
  // The page's pictures together, and what those shown hold of them.
  platform::image::PictureCollection m_PagePictures{"表情页", kMaxChatFacePagePixels, kMaxChatFaceShare};
  std::vector<platform::image::PictureCharge> m_Charges;
  CString m_strFaceFolder;  // system path, ends with '\'
  std::set<std::string> m_MissingLogged;  // files logged as missing
  COLORREF m_crFaceBk = RGB(255, 255, 255);
  int m_nFaceNum = 0;
  int m_nPage = 0;
  bool m_bCreated = false;
  bool m_bFirstPage = false;  // the first page shows a picture
};
