// The downloader's worker against local HTTP and FTP servers: whole files,
// failing servers and the mirrors behind them, the mirror list, names from
// the server, signatures, the slow-server switch driven by the timer logic
// with chosen tick times, and cancelling while a transfer runs.
#include "lobby/download/DownloadWorker.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "lobby/download/DownloadMonitor.h"
#include "tests/lobby/DownloadTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using orvtest::LocalHttpServer;
using orvtest::Pattern;
using orvtest::ProgramFolder;
using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::TestSigner;
using orvtest::WaitUntil;
using orvtest::WriteFile;

class Downloader : public ::testing::Test {
 protected:
  void SetUp() override { folder_.SetPublicKey(signer_.PublicKeyBase64()); }

  // `body` and its signature at `path`.
  void Serve(LocalHttpServer& server, const std::string& path, const std::string& body) {
    orvtest::ServeSigned(server, signer_, path, body);
  }
  DWORD Run(const SDownloadRequest& request) { return DownloadThreadProc(state_, request); }
  std::string Local(const std::string& name) const { return folder_.Os("download/" + platform::GbkToUtf8(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Local(name)); }
  bool DownloadFolderEmpty() const { return std::filesystem::is_empty(folder_.Os("download")); }
  // What the dialog's next tick makes of the state: its failure box ends it.
  void ExpectFailureBox() const {
    const SDownloadView view = CDownloadMonitor(state_).Tick(1000);
    EXPECT_EQ(view.nEndResult, IDCANCEL);
    EXPECT_EQ(view.strMessage, kDownloadFailedText);
    EXPECT_EQ(view.strCaption, kDownloadErrorCaption);
  }

  ProgramFolder folder_;
  TestSigner signer_;
  std::shared_ptr<SDownloadState> state_ = std::make_shared<SDownloadState>();
};

TEST_F(Downloader, HttpFileWithGbkName) {
  LocalHttpServer server;
  const std::string body = Pattern(100000, 'a');
  // The server sees the name's GBK bytes escaped.
  Serve(server, "/pub/Setup_%D3%CE%CF%B7.exe", body);
  const std::string name = "Setup_游戏.exe";
  EXPECT_EQ(Run(folder_.Request(name, server.Url("/pub/") + name)), DOWNLOAD_STATE_COMPLETE);
  EXPECT_EQ(ReadFile(Local(name)), body);
  EXPECT_TRUE(Exists(name + ".sig"));
  EXPECT_EQ(state_->dwPercent.load(), 100u);
  EXPECT_EQ(state_->qwReceived.load(), body.size());
  EXPECT_EQ(state_->qwTotal.load(), body.size());
}

TEST_F(Downloader, FtpFile) {
  TempDir root;
  const std::string body = Pattern(50000, 'f');
  WriteFile(root / "Update_X.exe", body);
  WriteFile(root / "Update_X.exe.sig", signer_.Sign("Update_X.exe", body));
  orvtest::ChildProcess ftp;
  const int port = orvtest::StartPythonServer(&ftp, {ORV_SOURCE_DIR "/tests/support/ftp_server.py", root.path()});
  ASSERT_NE(port, 0);
  const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/Update_X.exe";
  EXPECT_EQ(Run(folder_.Request("Update_X.exe", url)), DOWNLOAD_STATE_COMPLETE);
  EXPECT_EQ(ReadFile(Local("Update_X.exe")), body);
  EXPECT_EQ(state_->qwTotal.load(), body.size());
}

// Each way the download address can fail sends the worker to the mirror;
// without a mirror the download fails and leaves nothing behind.
TEST_F(Downloader, FailingAddressFallsThroughToTheMirror) {
  LocalHttpServer server;
  TempDir ftpRoot;
  WriteFile(ftpRoot / "cut-big.bin", Pattern(200000, 'c'));
  orvtest::ChildProcess ftp;
  const int ftpPort = orvtest::StartPythonServer(&ftp, {ORV_SOURCE_DIR "/tests/support/ftp_server.py", ftpRoot.path()});
  ASSERT_NE(ftpPort, 0);
  const std::string ftpBase = "ftp://127.0.0.1:" + std::to_string(ftpPort);

  LocalHttpServer::Reply error;
  error.status = 500;
  error.body = Pattern(3000, 'e');
  server.Set("/500.exe", error);
  LocalHttpServer::Reply cut;
  cut.body = Pattern(10000, 'x');
  cut.cutAfter = 5000;
  server.Set("/cut.exe", cut);
  LocalHttpServer::Reply partial;  // only a 200 answer is the file
  partial.status = 206;
  partial.body = Pattern(3000, 'p');
  server.Set("/206.exe", partial);
  LocalHttpServer::Reply redirect;
  redirect.status = 302;
  redirect.body = "moved";
  server.Set("/moved.exe", redirect);
  const std::string good = Pattern(3000, 'g');  // shorter than what a failed entry wrote
  Serve(server, "/m1/X.exe", good);

  struct Case {
    const char* what;
    std::string url;
  };
  const Case cases[] = {
      {"404", server.Url("/missing.exe")},
      {"500", server.Url("/500.exe")},
      {"206", server.Url("/206.exe")},
      {"302 not followed", server.Url("/moved.exe")},
      {"cut short", server.Url("/cut.exe")},
      {"nobody listens", "http://127.0.0.1:" + std::to_string(orvtest::ClosedPort()) + "/X.exe"},
      {"unknown scheme", "gopher://127.0.0.1/X.exe"},
      {"not an address", "X.exe"},
      {"ftp: no such file", ftpBase + "/nothere.exe"},
      {"ftp: cut off", ftpBase + "/cut-big.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.SetMirrors({server.Url("/m1/")});
    state_ = std::make_shared<SDownloadState>();
    EXPECT_EQ(Run(folder_.Request("X.exe", c.url)), DOWNLOAD_STATE_COMPLETE);
    EXPECT_EQ(ReadFile(Local("X.exe")), good);

    folder_.SetMirrors({});
    state_ = std::make_shared<SDownloadState>();
    EXPECT_EQ(Run(folder_.Request("X.exe", c.url)), DOWNLOAD_STATE_FAILED);
    EXPECT_TRUE(DownloadFolderEmpty());
  }
}

TEST_F(Downloader, MirrorList) {
  const SDownloadRequest request = folder_.Request("X.exe", "http://127.0.0.1:1/d/X.exe");
  CDownloadTask task(state_, request);

  // Only the header row: the address alone.
  ASSERT_TRUE(task.LoadMirrorList(request.strUrl, request.strFileName));
  ASSERT_EQ(task.GetMirrorCount(), 1);
  EXPECT_EQ(task.GetMirror(0).strAddress, "http://127.0.0.1:1/d/X.exe");
  EXPECT_TRUE(task.GetMirror(0).bValid);

  // An empty file gives the same.
  WriteFile(folder_.Os("data/downloadserverlist.txt"), "");
  ASSERT_TRUE(task.LoadMirrorList(request.strUrl, request.strFileName));
  EXPECT_EQ(task.GetMirrorCount(), 1);

  // Row k's column 1 followed by the name; what does not parse is invalid.
  folder_.SetMirrors({"http://10.0.0.1/a/", "ftp://mirror.example:2121/pub/", "no address here/", ""});
  ASSERT_TRUE(task.LoadMirrorList(request.strUrl, request.strFileName));
  ASSERT_EQ(task.GetMirrorCount(), 5);
  EXPECT_EQ(task.GetMirror(1).strAddress, "http://10.0.0.1/a/X.exe");
  EXPECT_EQ(task.GetMirror(1).dwServiceType, AFX_INET_SERVICE_HTTP);
  EXPECT_EQ(task.GetMirror(2).strAddress, "ftp://mirror.example:2121/pub/X.exe");
  EXPECT_EQ(task.GetMirror(2).dwServiceType, AFX_INET_SERVICE_FTP);
  EXPECT_EQ(task.GetMirror(2).strServer, "mirror.example");
  EXPECT_EQ(task.GetMirror(2).strObject, "/pub/X.exe");
  EXPECT_EQ(task.GetMirror(2).nPort, 2121);
  EXPECT_FALSE(task.GetMirror(3).bValid);
  EXPECT_FALSE(task.GetMirror(4).bValid);

  // No list at all: the download fails before anything is created.
  std::filesystem::remove(folder_.Os("data/downloadserverlist.txt"));
  EXPECT_FALSE(task.LoadMirrorList(request.strUrl, request.strFileName));
  EXPECT_EQ(Run(request), DOWNLOAD_STATE_FAILED);
  EXPECT_TRUE(DownloadFolderEmpty());
}

// A name that is not a plain base name fails the download before any
// server is asked or any file is made.
TEST_F(Downloader, HostileFileNames) {
  LocalHttpServer server;
  const char* const names[] = {
      "../X.exe", "..\\..\\X.exe", "..", ".", "", "sub/X.exe", "sub\\X.exe", "C:X.exe", "X\r\n.exe", "\x81",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    state_ = std::make_shared<SDownloadState>();
    SDownloadRequest request = folder_.Request("X.exe", server.Url("/X.exe"));
    request.strFileName = name;
    request.strLocalPath = folder_.folder() + "download\\" + name;
    EXPECT_EQ(Run(request), DOWNLOAD_STATE_FAILED);
  }
  EXPECT_EQ(server.requests(), 0);
  EXPECT_TRUE(DownloadFolderEmpty());
  EXPECT_FALSE(std::filesystem::exists(folder_.Os("X.exe")));
}

TEST_F(Downloader, OnlySignedFilesComplete) {
  LocalHttpServer address;
  LocalHttpServer mirror;
  const std::string body = Pattern(20000, 's');
  LocalHttpServer::Reply reply;
  reply.body = body;
  address.Set("/X.exe", reply);
  mirror.Set("/m1/X.exe", reply);

  const std::string good = signer_.Sign("X.exe", body);
  std::string flipped = good;
  flipped[0] = static_cast<char>(flipped[0] ^ 0x80);
  struct Case {
    const char* what;
    const std::string* atAddress;  // the signature file at the address; NULL: none (404)
    const std::string* atMirror;   // the same on the mirror
    bool length = true;     // the address's signature answer has a Content-Length
    DWORD state;
  };
  const std::string anotherKeys = TestSigner(9).Sign("X.exe", body);
  // A signed installer and its signature, served as X.exe.
  const std::string anotherNames = signer_.Sign("Setup_Other.exe", body);
  const std::string bytesAlone = signer_.SignMessage(body);
  const std::string oneTooMany = good + "x";
  const std::string huge = good + std::string(1024 * 1024, 'h');
  const Case cases[] = {
      {"good", &good, nullptr, true, DOWNLOAD_STATE_COMPLETE},
      {"good, on the mirror only", nullptr, &good, true, DOWNLOAD_STATE_COMPLETE},
      {"bad", &flipped, nullptr, true, DOWNLOAD_STATE_BAD_SIGNATURE},
      {"another key's", &anotherKeys, nullptr, true, DOWNLOAD_STATE_BAD_SIGNATURE},
      {"another name's", &anotherNames, nullptr, true, DOWNLOAD_STATE_BAD_SIGNATURE},
      {"of the bytes alone", &bytesAlone, nullptr, true, DOWNLOAD_STATE_BAD_SIGNATURE},
      {"missing", nullptr, nullptr, true, DOWNLOAD_STATE_BAD_SIGNATURE},
      // A signature is 64 bytes: a longer answer fails its entry at once,
      // and the mirror's is fetched.
      {"65 bytes, good on the mirror", &oneTooMany, &good, true, DOWNLOAD_STATE_COMPLETE},
      {"1 MB without a length, good on the mirror", &huge, &good, false, DOWNLOAD_STATE_COMPLETE},
      {"1 MB without a length alone", &huge, nullptr, false, DOWNLOAD_STATE_BAD_SIGNATURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LocalHttpServer::Reply none;
    none.status = 404;
    address.Set("/X.exe.sig", none);
    mirror.Set("/m1/X.exe.sig", none);
    LocalHttpServer::Reply signature;
    if (c.atMirror != nullptr) {
      signature.body = *c.atMirror;
      mirror.Set("/m1/X.exe.sig", signature);
    }
    if (c.atAddress != nullptr) {
      signature.body = *c.atAddress;
      signature.sendLength = c.length;
      address.Set("/X.exe.sig", signature);
    }
    folder_.SetMirrors({mirror.Url("/m1/")});
    state_ = std::make_shared<SDownloadState>();
    EXPECT_EQ(Run(folder_.Request("X.exe", address.Url("/X.exe"))), c.state);
    const bool kept = c.state == DOWNLOAD_STATE_COMPLETE;
    EXPECT_EQ(Exists("X.exe"), kept);
    EXPECT_EQ(Exists("X.exe.sig"), kept);
  }

  // A transfer cut off without a length cannot be told from a whole one
  // by its size; its signature tells.
  LocalHttpServer::Reply cut;
  cut.body = body;
  cut.sendLength = false;
  cut.cutAfter = 8000;
  address.Set("/X.exe", cut);
  LocalHttpServer::Reply signature;
  signature.body = good;
  address.Set("/X.exe.sig", signature);
  folder_.SetMirrors({});
  state_ = std::make_shared<SDownloadState>();
  EXPECT_EQ(Run(folder_.Request("X.exe", address.Url("/X.exe"))), DOWNLOAD_STATE_BAD_SIGNATURE);
  EXPECT_TRUE(DownloadFolderEmpty());
}

// A file larger than the size cap fails its entry, whether its length is
// announced or not, and no more than one byte past the cap is read.
TEST_F(Downloader, FilesLargerThanTheCapFail) {
  LocalHttpServer address;
  LocalHttpServer mirror;
  constexpr size_t kCap = 64 * 1024;
  const std::string fits = Pattern(kCap, 'k');
  const std::string oneOver = Pattern(kCap + 1, 'o');
  const std::string big = Pattern(16 * kCap, 'b');
  Serve(mirror, "/m1/X.exe", fits);
  struct Case {
    const char* what;
    const char* setting;  // [Update] MaxDownloadKB
    const std::string* body;
    bool length;
    bool withMirror;
    DWORD state;
  };
  const Case cases[] = {
      {"exactly the cap", "64", &fits, true, false, DOWNLOAD_STATE_COMPLETE},
      {"exactly the cap, no length", "64", &fits, false, false, DOWNLOAD_STATE_COMPLETE},
      {"one byte over, announced", "64", &oneOver, true, false, DOWNLOAD_STATE_FAILED},
      {"one byte over, no length", "64", &oneOver, false, false, DOWNLOAD_STATE_FAILED},
      {"far over, no length", "64", &big, false, false, DOWNLOAD_STATE_FAILED},
      {"far over, the mirror's fits", "64", &big, false, true, DOWNLOAD_STATE_COMPLETE},
      {"no setting: 256 MB", "", &big, false, false, DOWNLOAD_STATE_COMPLETE},
      {"a setting that is no number: 256 MB", "1e3", &big, false, false, DOWNLOAD_STATE_COMPLETE},
      {"a setting of 0: 256 MB", "0", &big, false, false, DOWNLOAD_STATE_COMPLETE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.SetMaxDownloadKB(c.setting);
    folder_.SetMirrors(c.withMirror ? std::vector<std::string>{mirror.Url("/m1/")} : std::vector<std::string>{});
    Serve(address, "/X.exe", *c.body);
    address.Set("/X.exe", LocalHttpServer::Reply{200, *c.body, c.length});
    // The file comes from the mirror, so must its signature.
    if (c.withMirror) address.Set("/X.exe.sig", LocalHttpServer::Reply{404, "none"});
    state_ = std::make_shared<SDownloadState>();
    EXPECT_EQ(Run(folder_.Request("X.exe", address.Url("/X.exe"))), c.state);
    if (c.state == DOWNLOAD_STATE_FAILED) {
      EXPECT_LE(state_->qwReceived.load(), kCap + 1);
      EXPECT_TRUE(DownloadFolderEmpty());
      ExpectFailureBox();
    } else {
      EXPECT_EQ(ReadFile(Local("X.exe")), c.withMirror ? fits : *c.body);
    }
  }
}

// A server that sends nothing for the stall time fails its entry: the
// mirror is tried, and on the last entry (which slowness alone never ends)
// the download fails.
TEST_F(Downloader, StalledEntriesFail) {
  LocalHttpServer address;
  LocalHttpServer mirror;
  const std::string body = Pattern(20000, 't');
  Serve(address, "/X.exe", body);
  Serve(mirror, "/m1/X.exe", body);
  LocalHttpServer::Reply halfWay{200, body};
  halfWay.stallAfter = 5000;
  LocalHttpServer::Reply halfWayNoLength = halfWay;
  halfWayNoLength.sendLength = false;
  LocalHttpServer::Reply silent;
  silent.stallBeforeHeaders = true;
  struct Case {
    const char* what;
    const LocalHttpServer::Reply* reply;
    bool withMirror;
    DWORD state;
  };
  const Case cases[] = {
      {"stalls half-way", &halfWay, true, DOWNLOAD_STATE_COMPLETE},
      {"stalls half-way, the last entry", &halfWay, false, DOWNLOAD_STATE_FAILED},
      {"stalls half-way without a length, the last entry", &halfWayNoLength, false, DOWNLOAD_STATE_FAILED},
      {"never answers, the last entry", &silent, false, DOWNLOAD_STATE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    address.Set("/X.exe", *c.reply);
    folder_.SetMirrors(c.withMirror ? std::vector<std::string>{mirror.Url("/m1/")} : std::vector<std::string>{});
    state_ = std::make_shared<SDownloadState>();
    SDownloadRequest request = folder_.Request("X.exe", address.Url("/X.exe"));
    request.dwStallMs = 100;
    EXPECT_EQ(Run(request), c.state);
    if (c.state == DOWNLOAD_STATE_FAILED) {
      EXPECT_TRUE(DownloadFolderEmpty());
      ExpectFailureBox();
    } else {
      EXPECT_EQ(ReadFile(Local("X.exe")), body);
    }
  }
}

// The timer logic, ticked with chosen times, drives the worker: a server
// that trickles 256 bytes a tick (853 bytes a second) is dropped for the
// mirror after 50 ticks, and the file holds the mirror's copy alone.
TEST_F(Downloader, SlowAddressSwitchedAfterFifteenSeconds) {
  LocalHttpServer slow;
  LocalHttpServer mirror;
  slow.Set("/X.exe", LocalHttpServer::Dripping(Pattern(64 * 1024, 'd')));
  const std::string good = Pattern(3000, 'g');
  Serve(mirror, "/m1/X.exe", good);
  folder_.SetMirrors({mirror.Url("/m1/")});

  CDownloadWorker worker;
  const std::shared_ptr<SDownloadState> state = worker.GetState();
  CDownloadMonitor monitor(state);
  ASSERT_TRUE(worker.Start(folder_.Request("X.exe", slow.Url("/X.exe"))));
  ULONGLONG sent = 3 * kDownloadReadPiece;
  slow.Release(sent);
  ASSERT_TRUE(WaitUntil([&] { return state->qwReceived.load() == sent; }, 30000));

  DWORD now = 100000;
  monitor.Tick(now);
  for (int tick = 1; tick <= kDownloadSlowTicks; ++tick) {
    slow.Release(kDownloadReadPiece);
    sent += kDownloadReadPiece;
    ASSERT_TRUE(WaitUntil([&] { return state->qwReceived.load() == sent; }, 30000));
    const SDownloadView view = monitor.Tick(now += kDownloadTickMs);
    EXPECT_EQ(view.strSpeed, "当前下载速度: 853 B/s");
    EXPECT_EQ(state->bSlow.load(), tick == kDownloadSlowTicks) << tick;  // 15 s of slow ticks
    EXPECT_EQ(state->dwState.load(), DOWNLOAD_STATE_RECEIVING);
  }

  // The worker acts once its block is full. No tick may come while it
  // fills it: the few pieces that finish the block, counted over one
  // tick, are fast enough to clear the flag again, and the worker would
  // then wait on the slow server for bytes that never come.
  slow.Release(kDownloadBlockSize);
  ASSERT_TRUE(worker.Join(30000));
  EXPECT_EQ(monitor.Tick(now += kDownloadTickMs).nEndResult, IDOK);
  EXPECT_EQ(state->dwState.load(), DOWNLOAD_STATE_COMPLETE);
  EXPECT_EQ(ReadFile(Local("X.exe")), good);
}

TEST_F(Downloader, LastEntryIsNeverAbandoned) {
  LocalHttpServer slow;
  const std::string body = Pattern(4 * kDownloadBlockSize, 'l');
  Serve(slow, "/X.exe", body);
  slow.Set("/X.exe", LocalHttpServer::Dripping(body));

  CDownloadWorker worker;
  const std::shared_ptr<SDownloadState> state = worker.GetState();
  CDownloadMonitor monitor(state);
  ASSERT_TRUE(worker.Start(folder_.Request("X.exe", slow.Url("/X.exe"))));
  slow.Release(kDownloadBlockSize);
  ASSERT_TRUE(WaitUntil([&] { return state->qwReceived.load() == kDownloadBlockSize; }, 30000));
  DWORD now = 0;
  for (int tick = 0; tick <= kDownloadSlowTicks; ++tick) monitor.Tick(now += kDownloadTickMs);
  ASSERT_TRUE(state->bSlow.load());

  slow.Release(body.size());
  ASSERT_TRUE(worker.Join(30000));
  EXPECT_EQ(state->dwState.load(), DOWNLOAD_STATE_COMPLETE);
  EXPECT_EQ(ReadFile(Local("X.exe")), body);
}

// Cancelling ends the dialog at once; the dialog and its worker object go
// while the transfer still waits for data. The worker then writes nothing
// more, removes the partial file, tries no other server and lets go of the
// shared state.
TEST_F(Downloader, CancelWhileReceiving) {
  LocalHttpServer slow;
  LocalHttpServer mirror;
  slow.Set("/X.exe", LocalHttpServer::Dripping(Pattern(64 * 1024, 'c')));
  Serve(mirror, "/m1/X.exe", Pattern(3000, 'g'));
  folder_.SetMirrors({mirror.Url("/m1/")});

  auto worker = std::make_unique<CDownloadWorker>();
  auto monitor = std::make_unique<CDownloadMonitor>(worker->GetState());
  std::shared_ptr<SDownloadState> state = worker->GetState();
  ASSERT_TRUE(worker->Start(folder_.Request("X.exe", slow.Url("/X.exe"))));
  slow.Release(kDownloadBlockSize);
  ASSERT_TRUE(WaitUntil([&] { return state->qwReceived.load() == kDownloadBlockSize; }, 30000));
  EXPECT_TRUE(Exists("X.exe"));

  monitor->Cancel();
  monitor.reset();
  worker.reset();  // the dialog is gone; its thread goes on alone

  slow.Release(kDownloadBlockSize);  // the worker's read returns into a stopped download
  ASSERT_TRUE(JoinDownloadWorkers(30000));
  EXPECT_EQ(state->dwState.load(), DOWNLOAD_STATE_CANCELLED);
  EXPECT_EQ(state->qwReceived.load(), kDownloadBlockSize);
  EXPECT_EQ(state.use_count(), 1);
  EXPECT_TRUE(DownloadFolderEmpty());
  EXPECT_EQ(mirror.requests(), 0);
}

// A transfer that waits for the rest of a piece (a server dripping far
// slower than the stall time could catch) ends on the stop flag alone.
TEST_F(Downloader, CancelEndsATransferWaitingForBytes) {
  LocalHttpServer slow;
  slow.Set("/X.exe", LocalHttpServer::Dripping(Pattern(64 * 1024, 'w')));
  CDownloadWorker worker;
  const std::shared_ptr<SDownloadState> state = worker.GetState();
  SDownloadRequest request = folder_.Request("X.exe", slow.Url("/X.exe"));
  request.dwStallMs = 600000;
  ASSERT_TRUE(worker.Start(request));
  slow.Release(kDownloadBlockSize + kDownloadReadPiece / 2);  // the next piece waits half full
  ASSERT_TRUE(WaitUntil([&] { return state->qwReceived.load() == kDownloadBlockSize; }, 30000));
  CDownloadMonitor(state).Cancel();
  ASSERT_TRUE(worker.Join(30000));
  EXPECT_EQ(state->dwState.load(), DOWNLOAD_STATE_CANCELLED);
  EXPECT_TRUE(DownloadFolderEmpty());
}

TEST_F(Downloader, StoppedBeforeItBegan) {
  LocalHttpServer server;
  Serve(server, "/X.exe", "data");
  state_->bStop = true;
  EXPECT_EQ(Run(folder_.Request("X.exe", server.Url("/X.exe"))), DOWNLOAD_STATE_CANCELLED);
  EXPECT_EQ(server.requests(), 0);
  EXPECT_TRUE(DownloadFolderEmpty());
}

}  // namespace
