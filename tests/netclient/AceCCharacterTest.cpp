/*
 * Tests CAceCCharacter, the per-connection slot, with no socket. Frames fed through OnRecvFrame
 * are checked against a size window and a sequence count, then queued.
 * GiveRecvListToClientCharacter hands the queue to the FakeOwner that SetCharacter attached, or
 * frees it when none is attached. The send and receive queues, front insertion, handler detach,
 * Release, reuse timing across the tick wrap and queue takeover are each driven directly. Where a
 * deadline is checked, platform::FakeClock fixes the tick the slot reads.
 */
#include "netclient/AceCCharacter.h"

#include <gtest/gtest.h>

#include "netclient/AceClientHandler.h"
#include "tests/support/LogWatch.h"
#include "tests/netclient/NetTestUtil.h"

namespace {

using nettest::FakeOwner;
using nettest::FrameSpec;

// Frames handed to the slot as the event thread would, then to the owner.
std::vector<std::string> Receive(CAceCCharacter& slot, const std::vector<std::string>& frames) {
  // The owner is attached before any frame arrives, so the hand-over at the end finds it.
  FakeOwner owner;
  slot.SetCharacter(&owner);
  // OnRecvFrame gets no length; the size it checks comes from the frame's own header. The
  // temporary string lives only until the end of this statement.
  for (const std::string& frame : frames) slot.OnRecvFrame(reinterpret_cast<const BYTE*>(frame.data()));
  slot.GiveRecvListToClientCharacter();
  // Detached before the local owner goes out of scope, so the slot keeps no pointer to it.
  slot.SetCharacter(nullptr);
  return owner.Take();
}

// 24 and 510 are the smallest and largest sizes kept. One below (23), one above (511), zero and
// 0xFFFF are each dropped and logged once with their size.
TEST(AceCCharacterTest, FrameSizesOutsideTheHeaderToAFullFrameAreDropped) {
  struct Case {
    int size;
    bool kept;
  } cases[] = {{0, false}, {23, false}, {24, true}, {300, true}, {510, true}, {511, false}, {0xFFFF, false}};
  for (const Case& c : cases) {
    // A watch and a slot per case, so log counts and sequence state do not carry over from the
    // case before.
    orvtest::LogWatch log;
    CAceCCharacter slot;
    FrameSpec layout;
    layout.size = c.size;
    const auto got = Receive(slot, {nettest::Frame(layout)});
    EXPECT_EQ(got.size(), c.kept ? 1u : 0u) << "size " << c.size;
    // The expected line shows -1 for both ids, as this slot was never given any.
    EXPECT_EQ(log.Count("GID<-1>NID<-1>收到无效消息包，PackSize 错误，有外挂了！<" + std::to_string(c.size) + ">！"),
              c.kept ? 0 : 1);
  }
}

TEST(AceCCharacterTest, SequenceGapsAndRestartsKeepEveryFrame) {
  // A gap is logged (got, expected) and the count taken over; 0 restarts;
  // unnumbered frames pass. No frame is lost either way.
  struct Run {
    // Traced: in {5, 7, 7} the first 7 is logged as <7><6> and becomes the count. The second 7 is
    // then logged as <7><8>. In {5, 6, 8, 9}, 9 follows the adopted 8 and passes unlogged.
    std::vector<DWORD> sequences;
    std::vector<std::string> errors;
  } runs[] = {
      {{5, 6, 8, 9}, {"<8><7>"}},
      {{5, 7, 7}, {"<7><6>", "<7><8>"}},
      {{5, 6, 0, 1, 2}, {}},
      {{3, ORV_SEQUENCE_NONE, 4}, {}},
      {{ORV_SEQUENCE_NONE, ORV_SEQUENCE_NONE}, {}},
      {{0xFFFFFFFEu, 7}, {}},  // the count ran out: the next frame sets it
  };
  for (const Run& run : runs) {
    orvtest::LogWatch log;
    CAceCCharacter slot;
    std::vector<std::string> frames;
    for (DWORD sequence : run.sequences) frames.push_back(nettest::FrameWithSequence(sequence));
    const auto got = Receive(slot, frames);
    // Every frame is kept and comes out in arrival order, whatever the sequence check logged.
    ASSERT_EQ(got.size(), run.sequences.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(DWORD{nettest::HeaderOf(got[i]).dwSequence}, run.sequences[i]);
    const std::string logged = log.Since();
    // The whole log since the watch began is printed with any failure.
    EXPECT_EQ(log.Count("消息错乱了吧！ID顺序检测失败"), static_cast<int>(run.errors.size())) << logged;
    for (const std::string& error : run.errors)
      EXPECT_NE(logged.find("ID顺序检测失败" + error), std::string::npos) << error;
  }
}

TEST(AceCCharacterTest, ReceivedPacketsCarryTheSlotsServerTypeAndKeepTheirOrder) {
  CAceCCharacter slot;
  slot.SetServerType(ORV_SERVER_GAME);
  std::vector<std::string> frames;
  // Unnumbered frames, so the sequence check stays out of this test.
  for (WORD command = 1001; command < 1011; ++command) frames.push_back(nettest::FrameWithSequence(ORV_SEQUENCE_NONE, command));
  const auto got = Receive(slot, frames);
  ASSERT_EQ(got.size(), frames.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // The i-th packet handed over has command 1001 + i, so the queue keeps arrival order.
    EXPECT_EQ(nettest::HeaderOf(got[i]).wCommand, 1001 + i);
    EXPECT_EQ(nettest::HeaderOf(got[i]).wServerType, ORV_SERVER_GAME);
  }
}

// With no owner attached, a hand-over frees the queue and logs its size once. The second hand-over
// finds it empty and logs nothing.
TEST(AceCCharacterTest, PacketsOfASlotWithoutOwnerAreFreed) {
  orvtest::LogWatch log;
  CAceCCharacter slot;
  for (int i = 0; i < 3; ++i) slot.OnRecvFrame(reinterpret_cast<const BYTE*>(nettest::FrameWithSequence(i).data()));
  EXPECT_EQ(slot.GetRecvCount(), 3);
  slot.GiveRecvListToClientCharacter();
  slot.GiveRecvListToClientCharacter();
  EXPECT_EQ(slot.GetRecvCount(), 0);
  EXPECT_EQ(log.Count("GiveRecvListToClientCharacter！<3>"), 1) << "one warning per hand-over with packets";
}

// With no handler, an overlong queue is only logged. Every packet, past the limit too, stays
// queued.
TEST(AceCCharacterTest, QueuesPastTheLimitKeepTheirPackets) {
  // Without a connection there is nothing to close; the packets stay.
  orvtest::LogWatch log;
  CAceCCharacter slot;
  for (int i = 0; i < ACE_MAX_QUEUE_PACKS + 5; ++i) slot.AddSendPack(nettest::Pack(FrameSpec()));
  EXPECT_EQ(slot.GetSendCount(), ACE_MAX_QUEUE_PACKS + 5);
  for (int i = 0; i < ACE_MAX_QUEUE_PACKS + 5; ++i) slot.AddRecvPack(nettest::Pack(FrameSpec()));
  EXPECT_EQ(slot.GetRecvCount(), ACE_MAX_QUEUE_PACKS + 5);
  EXPECT_EQ(log.Count("Ace AddSendPack 发送链表长了！3<511>"), 0);
  // The send warning is logged for the count 512 and not for 511.
  EXPECT_EQ(log.Count("Ace AddSendPack 发送链表长了！3<512>"), 1);
  EXPECT_EQ(log.Count("Ace AddRecvPack 接收链表长了！1<512>"), 1);
}

TEST(AceCCharacterTest, FrontFlagPutsAPacketFirst) {
  CAceCCharacter slot;
  for (WORD command : {4001, 4002}) {
    FrameSpec layout;
    layout.command = command;
    slot.AddSendPack(nettest::Pack(layout));
  }
  FrameSpec first;
  first.command = 4000;
  // TRUE puts 4000 ahead of the two packets queued before it.
  slot.AddSendPack(nettest::Pack(first), TRUE);
  for (WORD expected : {4000, 4001, 4002}) {
    ORV_PK_HEADER* pack = slot.PopSendPack();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->wCommand, expected);
    // A popped packet belongs to the caller, who must destroy it. An empty queue pops nullptr.
    DestroyPack(pack);
  }
  EXPECT_EQ(slot.PopSendPack(), nullptr);
}

TEST(AceCCharacterTest, DetachStartsTheReconnectDeadlineOnlyForTheAttachedHandler) {
  platform::FakeClock clock(100000);
  CAceCCharacter slot;
  // Constructing a handler with a slot attaches it: the slot reports it as its handler and as
  // connected.
  CAceClientHandler handler(nullptr, 3, &slot);
  CAceClientHandler other(nullptr, 4, nullptr);
  EXPECT_EQ(slot.GetHandler(), &handler);
  EXPECT_TRUE(slot.IsConnected());

  clock.Advance(5);
  // Detaching a handler that is not the attached one changes nothing.
  slot.DetachHandler(&other);
  EXPECT_EQ(slot.GetHandler(), &handler);
  slot.DetachHandler(&handler);
  EXPECT_EQ(slot.GetHandler(), nullptr);
  // The deadline is the detach tick plus the delay: 100000 + 5 + ACE_RECONNECT_DELAY.
  EXPECT_EQ(slot.GetReconnectTime(), 100005u + ACE_RECONNECT_DELAY);
  EXPECT_TRUE(slot.IsConnected()) << "a closed connection's slot stays its owner's";
}

TEST(AceCCharacterTest, ReleaseFreesEverythingAndRestsTheSlot) {
  platform::FakeClock clock(5000);
  CAceCCharacter slot;
  CAceClientHandler handler(nullptr, 9, &slot);
  FakeOwner owner;
  slot.SetCharacter(&owner);
  slot.SetGID(42);
  slot.SetNID(9);
  slot.SetProxyMode(TRUE);
  slot.AddSendPack(nettest::Pack(FrameSpec()));
  slot.SetPackInFlight(nettest::Pack(FrameSpec()));
  slot.AddRecvPack(nettest::Pack(FrameSpec()));

  // Release also releases the attached handler and drops the pack in flight with both queues.
  slot.Release();
  EXPECT_FALSE(slot.IsConnected());
  EXPECT_EQ(slot.GetHandler(), nullptr);
  EXPECT_FALSE(handler.IsInUse());
  EXPECT_EQ(slot.GetCharacter(), nullptr);
  EXPECT_EQ(slot.GetGID(), ACE_INVALID_ID);
  EXPECT_EQ(slot.GetNID(), ACE_INVALID_ID);
  EXPECT_FALSE(slot.IsProxyMode());
  EXPECT_EQ(slot.GetSendCount(), 0);
  EXPECT_EQ(slot.GetRecvCount(), 0);
  EXPECT_EQ(slot.GetReuseTime(), 5000u + ACE_SLOT_REUSE_DELAY);
  // The rest ends exactly at 5000 + ACE_SLOT_REUSE_DELAY; one tick earlier still counts as
  // resting.
  EXPECT_FALSE(slot.IsPastReuseTime(5000 + ACE_SLOT_REUSE_DELAY - 1));
  EXPECT_TRUE(slot.IsPastReuseTime(5000 + ACE_SLOT_REUSE_DELAY));
  slot.GiveRecvListToClientCharacter();
  EXPECT_EQ(owner.Count(), 0u);
}

// Released at 0xFFFFFF00, the rest ends at 0xFFFFFF00 + ACE_SLOT_REUSE_DELAY, which wraps to
// ACE_SLOT_REUSE_DELAY - 0x100. 0xFFFFFFFF lies before that tick, not after it.
TEST(AceCCharacterTest, ReuseTimesStayValidAcrossTheTickWrap) {
  platform::FakeClock clock(0xFFFFFF00u);
  CAceCCharacter slot;
  slot.Release();  // resting until just after the wrap
  EXPECT_FALSE(slot.IsPastReuseTime(0xFFFFFFFFu));
  EXPECT_FALSE(slot.IsPastReuseTime(ACE_SLOT_REUSE_DELAY - 0x101));
  EXPECT_TRUE(slot.IsPastReuseTime(ACE_SLOT_REUSE_DELAY - 0x100));
  // Once forgotten, a rest long past never looks like a future one.
  slot.ForgetPastReuseTime(ACE_SLOT_REUSE_DELAY);
  // This tick is 0x80000100 past the stored end, more than half the tick range, yet it still reads
  // as past.
  EXPECT_TRUE(slot.IsPastReuseTime(0x80000000u + ACE_SLOT_REUSE_DELAY));
}

// After the takeover, the new slot's own packets come first. The old pack in flight goes ahead of
// the old unsent ones.
TEST(AceCCharacterTest, TakeOverQueuesKeepsTheOrderOfARebuiltConnection) {
  CAceCCharacter oldSlot;
  CAceCCharacter newSlot;
  auto command = [](WORD id) {
    FrameSpec layout;
    layout.command = id;
    return nettest::Pack(layout);
  };
  oldSlot.SetGID(1234);
  oldSlot.AddSendPack(command(4102));  // unsent
  oldSlot.AddSendPack(command(4103));
  oldSlot.SetPackInFlight(command(4101));  // was being written when it dropped
  oldSlot.AddRecvPack(command(1001));
  newSlot.AddSendPack(command(CMD_RECONNECT));
  newSlot.AddRecvPack(command(1002));

  newSlot.TakeOverQueues(&oldSlot);
  // The GID moves from the old slot to the new one.
  EXPECT_EQ(newSlot.GetGID(), 1234u);
  for (int expected : {static_cast<int>(CMD_RECONNECT), 4101, 4102, 4103}) {
    ORV_PK_HEADER* pack = newSlot.PopSendPack();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->wCommand, expected);
    DestroyPack(pack);
  }
  EXPECT_EQ(newSlot.PopSendPack(), nullptr);

  FakeOwner owner;
  newSlot.SetCharacter(&owner);
  newSlot.GiveRecvListToClientCharacter();
  const auto got = owner.Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(nettest::HeaderOf(got[0]).wCommand, 1002);
  EXPECT_EQ(nettest::HeaderOf(got[1]).wCommand, 1001);
  // The old slot is left with empty queues and an invalid GID.
  EXPECT_EQ(oldSlot.GetSendCount() + oldSlot.GetRecvCount(), 0);
  EXPECT_EQ(oldSlot.GetGID(), ACE_INVALID_ID);
}

}  // namespace
