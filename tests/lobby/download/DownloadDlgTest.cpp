// The download dialog on the desktop: a signed file arrives and the dialog
// ends with IDOK; failing servers, a short transfer, a bad signature and a
// hostile name end it with IDCANCEL after the failure box; a slow server
// is left for the mirror by the dialog's own timer (on the fake clock);
// and a dialog cancelled and destroyed while the worker is still reading
// leaves nothing behind (the worker writes into none of its memory, as
// AddressSanitizer checks). The worker's own cases are its tests'.
#include "lobby/download/DownloadDlg.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "lobby/core/MessageBox.h"
#include "lobby/download/DownloadSignature.h"
#include "tests/lobby/DownloadTestSupport.h"
#include "tests/lobby/skin/SkinTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Gallery.h"
#include "tests/support/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using orvtest::LocalHttpServer;
using orvtest::Pattern;

class DownloadDialog : public skintest::SkinDesktopTest {
 protected:
  void SetUp() override {
    SkinDesktopTest::SetUp();
    folder_.SetPublicKey(signer_.PublicKeyBase64());
    folder_.SetMirrors({});
    SetMessageBoxHooks(
        [this](HWND, const char* text, const char* caption, int) {
          boxes_.push_back(std::string(text) + "|" + (caption != nullptr ? caption : ""));
          return IDOK;
        },
        nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    SetMessageBoxHooks(nullptr, nullptr);
    EXPECT_TRUE(JoinDownloadWorkers(30000));
    SkinDesktopTest::TearDown();
  }
  void Serve(LocalHttpServer& server, const std::string& path, const std::string& body) {
    orvtest::ServeSigned(server, signer_, path, body);
  }
  CDownloadDlg& Make(const std::string& name, const std::string& url) {
    dlg_ = std::make_unique<CDownloadDlg>();
    dlg_->SetRequest(folder_.Request(name, url));
    return *dlg_;
  }
  // Pumps the dialog's messages (its 300 ms timer among them).
  static bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      platform::ui::PumpMessages();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::string Local(const std::string& name) const { return folder_.Os("download/" + name); }
  CString Text(int id) const {
    CString text;
    dlg_->GetDlgItemText(id, text);
    return text;
  }

  orvtest::ProgramFolder folder_;
  orvtest::TestSigner signer_;
  std::unique_ptr<CDownloadDlg> dlg_;
  std::vector<std::string> boxes_;
};

TEST_F(DownloadDialog, ASignedFileEndsTheDialogWithOk) {
  LocalHttpServer server;
  const std::string body = Pattern(50000, 'a');
  Serve(server, "/Setup_Game.exe", body);
  CDownloadDlg& d = Make("Setup_Game.exe", server.Url("/Setup_Game.exe"));
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(orvtest::ReadFile(Local("Setup_Game.exe")), body);
  EXPECT_EQ(d.m_hWnd, nullptr);
}

TEST_F(DownloadDialog, FailuresEndItWithCancelAfterTheBox) {
  LocalHttpServer server;
  const std::string body = Pattern(20000, 'b');
  LocalHttpServer::Reply missing;
  missing.status = 404;
  server.Set("/missing.exe", missing);
  LocalHttpServer::Reply broken;
  broken.status = 500;
  broken.body = body;
  server.Set("/broken.exe", broken);
  server.Set("/broken.exe.sig", LocalHttpServer::Reply{200, signer_.Sign("broken.exe", body)});
  LocalHttpServer::Reply shortReply;
  shortReply.body = body;
  shortReply.cutAfter = 10000;
  server.Set("/short.exe", shortReply);
  server.Set("/short.exe.sig", LocalHttpServer::Reply{200, signer_.Sign("short.exe", body)});
  Serve(server, "/unsigned.exe", body);
  server.Set("/unsigned.exe.sig", LocalHttpServer::Reply{200, orvtest::TestSigner(3).Sign("unsigned.exe", body)});
  Serve(server, "/x.exe", body);

  const std::string failed = std::string(kDownloadFailedText) + "|" + kDownloadErrorCaption;
  struct Case {
    const char* name;
    std::string url;
    std::string box;
  } cases[] = {
      {"missing.exe", server.Url("/missing.exe"), failed},
      {"broken.exe", server.Url("/broken.exe"), failed},
      {"short.exe", server.Url("/short.exe"), failed},
      {"unsigned.exe", server.Url("/unsigned.exe"), std::string(kBadSignatureText) + "|" + kDownloadErrorCaption},
      {"../x.exe", server.Url("/x.exe"), failed},
      {"x.exe", "gopher://127.0.0.1/x.exe", failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    CDownloadDlg& d = Make(c.name, c.url);
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], c.box);
    EXPECT_TRUE(fs::is_empty(folder_.Os("download")));
    EXPECT_FALSE(fs::exists(folder_.Os("x.exe")));
  }
}

// The dialog's timer, on the fake clock, finds the trickling address too
// slow after 15 s and the file comes from the mirror.
TEST_F(DownloadDialog, ASlowServerIsLeftForTheMirror) {
  LocalHttpServer slow;
  LocalHttpServer mirror;
  slow.Set("/Game.exe", LocalHttpServer::Dripping(Pattern(64 * 1024, 'd')));
  const std::string good = Pattern(3000, 'g');
  Serve(mirror, "/m/Game.exe", good);
  folder_.SetMirrors({mirror.Url("/m/")});
  platform::FakeClock clock(GetTickCount());
  CDownloadDlg& d = Make("Game.exe", slow.Url("/Game.exe"));
  ASSERT_TRUE(d.Create());
  const auto state = d.GetState();
  ULONGLONG sent = kDownloadReadPiece;
  slow.Release(sent);
  ASSERT_TRUE(orvtest::WaitUntil([&] { return state->qwReceived.load() == sent; }, 30000));
  d.SendMessage(WM_TIMER, 0);
  for (int tick = 1; tick <= kDownloadSlowTicks; ++tick) {
    slow.Release(kDownloadReadPiece);
    sent += kDownloadReadPiece;
    ASSERT_TRUE(orvtest::WaitUntil([&] { return state->qwReceived.load() == sent; }, 30000));
    clock.Advance(kDownloadTickMs);
    d.SendMessage(WM_TIMER, 0);
    EXPECT_EQ(state->bSlow.load(), tick == kDownloadSlowTicks) << tick;
  }
  EXPECT_EQ(Text(IDC_DOWNLOAD_SPEED), "当前下载速度: 853 B/s");
  EXPECT_EQ(Text(IDC_DOWNLOAD_STATUS), "当前状态：已复制 12 KB （共 64 KB）");
  // The worker acts once its block is full. No tick may come while it
  // fills it: the pieces that finish the block, counted over one tick,
  // are fast enough to clear the flag again, and the worker would then
  // wait on the slow server for bytes that never come.
  slow.Release(kDownloadBlockSize);
  ASSERT_TRUE(orvtest::WaitUntil(
      [&] { return state->dwState.load() != DOWNLOAD_STATE_RECEIVING || state->qwTotal.load() != 64 * 1024; },
      30000));
  ASSERT_TRUE(orvtest::WaitUntil(
      [&] {
        clock.Advance(kDownloadTickMs);
        d.SendMessage(WM_TIMER, 0);
        return d.GetEndResult() != -1;
      },
      30000));
  EXPECT_EQ(d.GetEndResult(), IDOK);
  EXPECT_EQ(orvtest::ReadFile(Local("Game.exe")), good);
}

// Progress as a person sees it, then cancel half-way and destroy the
// dialog while the worker still waits for bytes.
TEST_F(DownloadDialog, CancelledAndDestroyedMidTransfer) {
  platform::ui::SetDesktopColour(RGB(52, 62, 78));
  LocalHttpServer server;
  const std::string body = Pattern(200 * 1024, 'c');
  server.Set("/Lobby.exe", LocalHttpServer::Dripping(body));
  CDownloadDlg& d = Make("Lobby.exe", server.Url("/Lobby.exe"));
  ASSERT_TRUE(d.Create());
  ASSERT_TRUE(d.IsSkinned());
  const std::shared_ptr<SDownloadState> state = d.GetState();
  server.Release(90 * 1024);
  // The worker counts a piece's bytes before its percentage: a tick that
  // comes between the two shows the new bytes beside the old percentage,
  // and the next tick both.
  const auto bar = [&] { return static_cast<CProgressCtrl*>(d.GetDlgItem(IDC_DOWNLOAD_PROGRESS))->GetPos(); };
  const CString status = "当前状态：已复制 90 KB （共 200 KB）";
  ASSERT_TRUE(PumpUntil([&] { return Text(IDC_DOWNLOAD_STATUS) == status && bar() == 45; }))
      << Text(IDC_DOWNLOAD_STATUS).GetString() << ", the bar at " << bar();
  platform::ui::ComposeDesktop();
  EXPECT_TRUE(platform::ui::SaveDesktopPng(orvtest::GalleryPath("lobby/download.png")));
  platform::ui::SetDesktopColour(RGB(0, 128, 128));

  d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(d.m_hWnd, IDCANCEL)));
  EXPECT_EQ(d.GetEndResult(), IDCANCEL);
  EXPECT_TRUE(state->bStop.load());
  dlg_.reset();
  // The worker goes on reading into its own memory, notices the stop and
  // deletes what it had.
  server.Release(body.size());
  ASSERT_TRUE(JoinDownloadWorkers(30000));
  EXPECT_EQ(state->dwState.load(), DOWNLOAD_STATE_CANCELLED);
  EXPECT_FALSE(fs::exists(Local("Lobby.exe")));
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
