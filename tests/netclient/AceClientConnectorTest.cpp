/*
 * Tests the CAceClientConnector slot table with no connection made. make_handler hands slots out
 * in turn, reserves each one and gives it its index as NID. When no slot is free, it returns
 * nullptr and logs once. A released slot is handed out again only once ACE_SLOT_REUSE_DELAY has
 * passed, and it returns the same handler. PurgeHandlers frees only the handlers of slots that
 * have finished resting. The fixture's FakeClock sets the tick that all rests are measured
 * against.
 */
#include "netclient/AceClientConnector.h"

#include <memory>

#include <gtest/gtest.h>

#include "netclient/AceClientHandler.h"
#include "tests/support/LogWatch.h"

namespace {

// The slot table alone: choosing slots needs no connection.
class SlotTableTest : public ::testing::Test {
 protected:
  platform::FakeClock clock_{1000000};
  std::unique_ptr<CAceClientConnector> connector_ = std::make_unique<CAceClientConnector>();

  void ReserveAll() {
    // Reserves every slot; the streamed index names the one that failed.
    for (int i = 0; i < ACE_SLOT_COUNT; ++i) ASSERT_NE(connector_->make_handler(), nullptr) << i;
  }
};

TEST_F(SlotTableTest, SlotsAreHandedOutInTurnAndReserved) {
  for (int expected = 0; expected < 3; ++expected) {
    CAceClientHandler* handler = connector_->make_handler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetIndex(), expected);
    CAceCCharacter* slot = connector_->GetSlot(expected);
    EXPECT_TRUE(slot->IsConnected());
    EXPECT_EQ(slot->GetHandler(), handler);
    EXPECT_EQ(slot->GetNID(), static_cast<DWORD>(expected));
  }
  // A released slot is skipped while later ones are free.
  connector_->GetSlot(1)->Release();
  // Even after slot 1 has rested its full delay, hand-out goes on to index 3 rather than back to
  // it.
  clock_.Advance(ACE_SLOT_REUSE_DELAY);
  EXPECT_EQ(connector_->make_handler()->GetIndex(), 3);
}

TEST_F(SlotTableTest, AFullTableRefusesAndAReleasedSlotReturnsAfterItsRest) {
  ReserveAll();
  orvtest::LogWatch log;
  EXPECT_EQ(connector_->make_handler(), nullptr);
  EXPECT_EQ(log.Count("make_handler 失败"), 1);

  CAceClientHandler* handler = connector_->GetHandler(7);
  connector_->GetSlot(7)->Release();
  EXPECT_FALSE(handler->IsInUse());
  // One tick short of the rest, the full table still refuses. The next tick frees slot 7.
  clock_.Advance(ACE_SLOT_REUSE_DELAY - 1);
  EXPECT_EQ(connector_->make_handler(), nullptr);
  clock_.Advance(1);
  CAceClientHandler* again = connector_->make_handler();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetIndex(), 7);
  EXPECT_EQ(again, handler) << "the rested handler is re-initialised, not made anew";
  EXPECT_TRUE(again->IsInUse());
  // Slot 7 was the only free one, so the table is full again.
  EXPECT_EQ(connector_->make_handler(), nullptr);
}

TEST_F(SlotTableTest, PurgeFreesOnlyHandlersThatRested) {
  for (int i = 0; i < 3; ++i) connector_->make_handler();
  // Slot 0 rests for the whole delay before the purge. Slot 1 is released one tick before it.
  connector_->GetSlot(0)->Release();
  clock_.Advance(ACE_SLOT_REUSE_DELAY - 1);
  connector_->GetSlot(1)->Release();
  clock_.Advance(1);
  connector_->PurgeHandlers();
  EXPECT_EQ(connector_->GetHandler(0), nullptr);
  EXPECT_NE(connector_->GetHandler(1), nullptr) << "still resting";
  EXPECT_NE(connector_->GetHandler(2), nullptr) << "in use";
  // Indexes outside 0 to ACE_SLOT_COUNT - 1 give nullptr.
  EXPECT_EQ(connector_->GetSlot(-1), nullptr);
  EXPECT_EQ(connector_->GetSlot(ACE_SLOT_COUNT), nullptr);
}

TEST_F(SlotTableTest, ConnectWithoutAServiceCannotStart) {
  ACE_INET_Addr address(static_cast<u_short>(1), "127.0.0.1");
  // With no reactor given to the connector, a connect reports that it was not started and MyStart
  // returns -1.
  EXPECT_EQ(connector_->ConnectAndWait(address), ACE_CONNECT_NOT_STARTED);
  EXPECT_EQ(connector_->MyStart(), -1);
}

}  // namespace
