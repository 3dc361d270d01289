// The download dialog's timer logic on a shared state the test writes as
// the worker would, with tick times the test chooses (no clock runs).
#include "lobby/download/DownloadMonitor.h"

#include <gtest/gtest.h>

#include "lobby/download/DownloadSignature.h"

namespace {

class Monitor : public ::testing::Test {
 protected:
  // Puts the state in receiving with `received` bytes.
  void Receiving(ULONGLONG received, ULONGLONG total = 0) {
    state_->dwState = DOWNLOAD_STATE_RECEIVING;
    state_->qwReceived = received;
    state_->qwTotal = total;
  }

  std::shared_ptr<SDownloadState> state_ = std::make_shared<SDownloadState>();
  CDownloadMonitor monitor_{state_};
};

TEST_F(Monitor, StatusTextOfEachState) {
  struct Case {
    DWORD state;
    const char* text;
  };
  const Case cases[] = {
      {0, "等待下载中..."},
      {1, "启动下载..."},
      {2, "解析URL..."},
      {3, "连接服务器中..."},
      {4, "请求下载文件..."},
      {5, "请求下载文件..."},
      {6, "请求文件信息..."},
      {11, "速度过慢，寻找其它服务器"},
  };
  DWORD now = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    state_->dwState = c.state;
    const SDownloadView view = monitor_.Tick(now += kDownloadTickMs);
    EXPECT_TRUE(view.bStatus);
    EXPECT_EQ(view.strStatus, c.text);
    EXPECT_EQ(view.nEndResult, 0);
    EXPECT_TRUE(view.strMessage.IsEmpty());
  }
  // Kilobytes by integer division; a transfer without a length shows 0.
  state_->dwPercent = 42;
  Receiving(5 * 1024 + 1023, 12 * 1024);
  SDownloadView view = monitor_.Tick(now += kDownloadTickMs);
  EXPECT_EQ(view.strStatus, "当前状态：已复制 5 KB （共 12 KB）");
  EXPECT_EQ(view.dwPercent, 42u);
  Receiving(2048, 0);
  state_->dwPercent = 0;
  view = monitor_.Tick(now += kDownloadTickMs);
  EXPECT_EQ(view.strStatus, "当前状态：已复制 2 KB （共 0 KB）");
  EXPECT_EQ(view.dwPercent, 0u);
  // Sizes beyond 4 GB.
  Receiving(5000ULL * 1024 * 1024 * 1024 / 1000, 6ULL * 1024 * 1024 * 1024);
  EXPECT_EQ(monitor_.Tick(now += kDownloadTickMs).strStatus, "当前状态：已复制 5242880 KB （共 6291456 KB）");
}

TEST_F(Monitor, EndingStates) {
  struct Case {
    DWORD state;
    int result;
    const char* message;
    const char* status;
  };
  const Case cases[] = {
      {DOWNLOAD_STATE_FAILED, IDCANCEL, kDownloadFailedText, "下载失败..."},
      {DOWNLOAD_STATE_COMPLETE, IDOK, "", "下载完成"},
      {DOWNLOAD_STATE_CANCELLED, IDCANCEL, "", ""},
      {DOWNLOAD_STATE_BAD_SIGNATURE, IDCANCEL, kBadSignatureText, "文件签名无效..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    auto state = std::make_shared<SDownloadState>();
    CDownloadMonitor monitor(state);
    state->dwState = c.state;
    SDownloadView view = monitor.Tick(300);
    EXPECT_EQ(view.nEndResult, c.result);
    EXPECT_EQ(view.strMessage, c.message);
    EXPECT_EQ(view.strCaption, c.message[0] != '\0' ? "错误" : "");
    EXPECT_EQ(view.bStatus != FALSE, c.status[0] != '\0');
    EXPECT_EQ(view.strStatus, c.status);
    // A later tick (the timer may fire once more) ends again, quietly.
    state->dwState = DOWNLOAD_STATE_FAILED;
    view = monitor.Tick(600);
    EXPECT_EQ(view.nEndResult, c.result);
    EXPECT_TRUE(view.strMessage.IsEmpty());
  }
}

TEST_F(Monitor, SlowServerFlaggedAfterFiftySlowTicks) {
  DWORD now = 0xFFFFF000u;  // the tick count wraps on the way
  ULONGLONG received = 4096;
  Receiving(received);
  EXPECT_FALSE(monitor_.Tick(now).bSpeed);  // the first tick only samples
  for (int tick = 1; tick < kDownloadSlowTicks; ++tick) {
    Receiving(received += 300);  // 1000 bytes a second
    const SDownloadView view = monitor_.Tick(now += kDownloadTickMs);
    ASSERT_TRUE(view.bSpeed);
    EXPECT_EQ(view.strSpeed, "当前下载速度: 1000 B/s");
    EXPECT_EQ(monitor_.GetSlowTicks(), tick);
    ASSERT_FALSE(state_->bSlow.load()) << tick;
  }
  Receiving(received += 300);
  monitor_.Tick(now += kDownloadTickMs);
  EXPECT_TRUE(state_->bSlow.load());

  // While the worker has not acted on it, nothing more is counted.
  for (int tick = 0; tick < 5; ++tick) monitor_.Tick(now += kDownloadTickMs);
  EXPECT_EQ(monitor_.GetSlowTicks(), 0);
  EXPECT_TRUE(state_->bSlow.load());

  // A fast tick takes the request back.
  Receiving(received += 100000);
  const SDownloadView view = monitor_.Tick(now += kDownloadTickMs);
  EXPECT_FALSE(state_->bSlow.load());
  EXPECT_EQ(view.strSpeed, "当前下载速度: 325 KB/s");
}

TEST_F(Monitor, ExactlyOneKilobyteASecondIsFast) {
  Receiving(0);
  monitor_.Tick(1000);
  for (int tick = 0; tick < 10; ++tick) monitor_.Tick(1000 + 300 * (tick + 1));  // nothing arrives: slow
  EXPECT_EQ(monitor_.GetSlowTicks(), 10);
  Receiving(1024);
  SDownloadView view = monitor_.Tick(5000);  // 1024 bytes in the 1000 ms since the last tick
  EXPECT_EQ(monitor_.GetSpeed(), 1024u);
  EXPECT_EQ(view.strSpeed, "当前下载速度: 1024 B/s");
  EXPECT_EQ(monitor_.GetSlowTicks(), 0);
  Receiving(1024 + 1025);
  view = monitor_.Tick(6000);
  EXPECT_EQ(view.strSpeed, "当前下载速度: 1 KB/s");
}

TEST_F(Monitor, AServerSwitchStartsAfresh) {
  DWORD now = 0;
  Receiving(8192);
  monitor_.Tick(now);
  for (int tick = 0; tick < 20; ++tick) monitor_.Tick(now += kDownloadTickMs);
  EXPECT_EQ(monitor_.GetSlowTicks(), 20);

  // The worker dropped the server: the count and the flag go.
  state_->bSlow = true;
  state_->dwState = DOWNLOAD_STATE_SLOW_SWITCH;
  EXPECT_EQ(monitor_.Tick(now += kDownloadTickMs).strStatus, "速度过慢，寻找其它服务器");
  EXPECT_FALSE(state_->bSlow.load());
  EXPECT_EQ(monitor_.GetSlowTicks(), 0);

  // The next server's transfer starts from 0 bytes: no speed from the old
  // sample, a fresh one instead.
  Receiving(10000);
  monitor_.Tick(now += kDownloadTickMs);
  Receiving(100);
  EXPECT_FALSE(monitor_.Tick(now += kDownloadTickMs).bSpeed);
  Receiving(400);
  const SDownloadView view = monitor_.Tick(now += kDownloadTickMs);
  EXPECT_TRUE(view.bSpeed);
  EXPECT_EQ(monitor_.GetSpeed(), 1000u);
}

TEST_F(Monitor, OtherStatesDropTheSample) {
  Receiving(1000);
  monitor_.Tick(0);
  state_->dwState = DOWNLOAD_STATE_CONNECTING;
  monitor_.Tick(300);
  Receiving(1000000);
  EXPECT_FALSE(monitor_.Tick(600).bSpeed);  // sampled afresh, not a burst
  EXPECT_EQ(monitor_.GetSlowTicks(), 0);
  EXPECT_FALSE(monitor_.Tick(600).bSpeed);  // no time has passed
}

TEST_F(Monitor, CancelAsksTheWorkerToStop) {
  EXPECT_FALSE(state_->bStop.load());
  monitor_.Cancel();
  EXPECT_TRUE(state_->bStop.load());
}

TEST(DownloadPercent, SixtyFourBitArithmetic) {
  struct Case {
    ULONGLONG received;
    ULONGLONG total;
    DWORD percent;
  };
  const Case cases[] = {
      {0, 0, 0},
      {5000, 0, 0},  // unknown length
      {1, 3, 33},
      {60000000, 100000000, 60},  // received × 100 beyond 32 bits
      {3000000000ULL, 4000000000ULL, 75},
      {6ULL << 40, 8ULL << 40, 75},
      {~0ULL - 1, ~0ULL, 99},
      {101, 100, 100},
      {100, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    EXPECT_EQ(GetDownloadPercent(c.received, c.total), c.percent);
  }
}

}  // namespace
