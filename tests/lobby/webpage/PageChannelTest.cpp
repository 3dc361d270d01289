// What a page left out, as its layout tells the pane: the reasons as the
// process sends them, cut to the channel's bounds; as the pane reads them,
// refused where they lie; and as the lobby's log line says them, within
// its room, each reason and port whole and what did not fit counted.
#include "lobby/webpage/PageChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Gbk.h"

namespace {

using pagechannel::GivenUpReason;
using pagechannel::GivenUpRecord;
using pagechannel::LayoutRecord;
using pagechannel::PageLayout;

template <typename Record>
std::string Bytes(const Record& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// A layout payload of a page 400 wide that left out `givenUp`, with
// `reasons` records after it.
std::string LayoutWith(DWORD givenUp, DWORD reasons, const std::string& records) {
  LayoutRecord r{};
  r.serial = 1;
  r.width = 400;
  r.height = 300;
  r.givenUp = givenUp;
  r.reasons = reasons;
  return Bytes(r) + records;
}

// A reason's record as the process would send it, its fields as given.
std::string Reason(DWORD count, const std::string& why, const std::vector<DWORD>& ports = {}, DWORD more = 0,
                   DWORD portsSaid = UINT32_MAX) {
  const GivenUpRecord g{count, static_cast<DWORD>(why.size()),
                        portsSaid == UINT32_MAX ? static_cast<DWORD>(ports.size()) : portsSaid, more};
  std::string out = Bytes(g) + why;
  for (const DWORD port : ports) out += Bytes(port);
  return out;
}

std::vector<DWORD> Ports(DWORD from, DWORD n) {
  std::vector<DWORD> ports;
  for (DWORD i = 0; i < n; ++i) ports.push_back(from + i);
  return ports;
}

TEST(PageChannelGivenUp, TheReasonsAreSentWithinTheChannelsBoundsAndReadBackAsSent) {
  std::vector<GivenUpReason> reasons;
  GivenUpReason ports{300, "on ports not allowed", Ports(10000, 100), 0};
  reasons.push_back(ports);
  // Cut at a character's end, a line break made a space.
  reasons.push_back({20, std::string(90, 'x') + u8"未能\n取得", {}, 0});
  for (DWORD i = 0; i < 40; ++i) reasons.push_back({1, "HTTP status " + std::to_string(400 + i), {}, 0});
  DWORD sent = 0;
  const std::string records = pagechannel::GivenUpRecords(reasons, &sent);
  EXPECT_EQ(sent, pagechannel::kMaxGivenUpReasons);
  PageLayout layout;
  ASSERT_EQ(pagechannel::ParseLayout(LayoutWith(360, sent, records), &layout), "");
  ASSERT_EQ(layout.reasons.size(), pagechannel::kMaxGivenUpReasons);
  EXPECT_EQ(layout.givenUp, 360u);
  EXPECT_EQ(layout.reasons[0].count, 300u);
  EXPECT_EQ(layout.reasons[0].why, "on ports not allowed");
  EXPECT_EQ(layout.reasons[0].ports, Ports(10000, pagechannel::kMaxGivenUpPorts));
  EXPECT_EQ(layout.reasons[0].morePorts, 100 - pagechannel::kMaxGivenUpPorts);
  EXPECT_EQ(layout.reasons[1].why, std::string(90, 'x') + u8"未能");
  EXPECT_EQ(layout.reasons[2].why, "HTTP status 400");
  EXPECT_EQ(layout.reasons.back().why, "HTTP status 429");
}

TEST(PageChannelGivenUp, ALayoutWhoseReasonsLieIsRefused) {
  struct Case {
    const char* name;
    std::string payload;
    std::string wrong;  // the start of what is wrong with it
  };
  std::string many;
  for (int i = 0; i < 33; ++i) many += Reason(1, "HTTP status 404");
  const Case cases[] = {
      {"more reasons than it may send", LayoutWith(40, 33, many), "33 reasons"},
      {"a reason for none", LayoutWith(2, 1, Reason(0, "HTTP status 404")), "a reason for none"},
      {"an empty reason", LayoutWith(2, 1, Reason(1, "")), "a reason for what was left out of 0 bytes"},
      {"a reason past its bound", LayoutWith(2, 1, Reason(1, std::string(97, 'x'))),
       "a reason for what was left out of 97 bytes"},
      {"a reason of two lines", LayoutWith(2, 1, Reason(1, "HTTP\nstatus")), "a reason for what was left out that"},
      {"a reason not UTF-8", LayoutWith(2, 1, Reason(1, "status \xFF")), "a reason for what was left out that"},
      {"more ports than it may send", LayoutWith(2, 1, Reason(1, "on ports", Ports(1, 65))), "a reason for what"},
      {"a port past 65535", LayoutWith(2, 1, Reason(1, "on ports", {70000})), "a reason for what was left out naming"},
      {"reasons for more than was left out", LayoutWith(3, 2, Reason(2, "a") + Reason(2, "b")), "reasons for 4 of 3"},
      {"ports cut short", LayoutWith(2, 1, Reason(1, "on ports", {80}, 0, 2)), "ports of a reason cut short"},
      {"a reason cut short", LayoutWith(2, 2, Reason(1, "a")), "reasons for what was left out cut short"},
      {"bytes after the reasons", LayoutWith(2, 1, Reason(1, "a") + "x"), "bytes after a layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageLayout layout;
    const std::string wrong = pagechannel::ParseLayout(c.payload, &layout);
    EXPECT_EQ(wrong.rfind(c.wrong, 0), 0u) << wrong;
  }
}

PageLayout LeftOut(DWORD givenUp, std::vector<GivenUpReason> reasons) {
  PageLayout layout;
  layout.givenUp = givenUp;
  layout.reasons = std::move(reasons);
  return layout;
}

// Reasons of 54 bytes, and of 20 characters beyond ASCII (40 bytes of GBK).
const char kBeyondAscii[] = "a host name beyond ASCII: such hosts are not supported";
const std::string kChinese = u8"网页图片未能在期限之内取得因而略去不显示";

TEST(PageChannelGivenUp, TheSummaryFitsItsRoomWithWhatDidNotFitCounted) {
  const std::string head = "style sheets and pictures left out";
  struct Case {
    const char* name;
    PageLayout layout;
    size_t maxBytes;
    std::string summary;  // UTF-8
  };
  const Case cases[] = {
      {"every reason whole",
       LeftOut(47, {{44, "past the 256 pictures a page may hold", {}, 0},
                    {3, "on ports not allowed", {8080, 8443, 6379}, 0}}),
       500,
       "47 " + head + " (44 past the 256 pictures a page may hold; 3 on ports not allowed: 8080, 8443, 6379)"},
      {"ports that do not fit", LeftOut(300, {{300, "on ports not allowed", Ports(10000, 64), 236}}), 110,
       "300 " + head + " (300 on ports not allowed: 10000, 10001, 10002 and 297 other ports)"},
      {"one other port", LeftOut(3, {{3, "on ports not allowed", {8080, 8443}, 1}}), 200,
       "3 " + head + " (3 on ports not allowed: 8080, 8443 and 1 other port)"},
      {"reasons that do not fit",
       LeftOut(20, {{10, "not fetched in time", {}, 0},
                    {6, "Couldn't resolve host name", {}, 0},
                    {4, kBeyondAscii, {}, 0}}),
       120, "20 " + head + " (10 not fetched in time; 6 Couldn't resolve host name; 4 more for other reasons)"},
      {"reasons the process did not send", LeftOut(12, {{10, "not fetched in time", {}, 0}}), 500,
       "12 " + head + " (10 not fetched in time; 2 more for other reasons)"},
      {"a reason of words beyond ASCII, whole or not at all",
       LeftOut(5, {{3, "HTTP status 404", {}, 0}, {2, kChinese, {}, 0}}), 90,
       "5 " + head + " (3 HTTP status 404; 2 more for other reasons)"},
      {"the same, with room", LeftOut(5, {{3, "HTTP status 404", {}, 0}, {2, kChinese, {}, 0}}), 200,
       "5 " + head + " (3 HTTP status 404; 2 " + kChinese + ")"},
      {"no room for a reason", LeftOut(5, {{5, kBeyondAscii, {}, 0}}), 70, "5 " + head + " (5 for reasons not listed)"},
      {"no room at all", LeftOut(5, {{5, "HTTP status 404", {}, 0}}), 10, "5 " + head},
      {"no reasons", LeftOut(5, {}), 500, "5 " + head},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string summary = pagechannel::GivenUpSummary(c.layout, c.maxBytes);
    EXPECT_EQ(summary, platform::Utf8ToGbk(c.summary));
  }
}

// The list between the parentheses of a summary, split at its reasons.
std::vector<std::string> Listed(const std::string& summary, const std::string& head) {
  std::vector<std::string> pieces;
  if (summary.size() <= head.size() + 3) return pieces;
  const std::string list = summary.substr(head.size() + 2, summary.size() - head.size() - 3);
  for (size_t at = 0; at <= list.size();) {
    const size_t end = std::min(list.find("; ", at), list.size());
    pieces.push_back(list.substr(at, end - at));
    at = end + 2;
  }
  return pieces;
}

// At any room, the summary lists the first reasons, each as the whole
// summary has it or cut between two of its ports with the others counted,
// and its count of what it does not list makes up the rest.
TEST(PageChannelGivenUp, AtAnyRoomTheSummaryIsCutOnlyBetweenReasonsAndPorts) {
  const PageLayout layout = LeftOut(400, {{300, "on ports not allowed", Ports(10000, 64), 236},
                                          {60, kChinese, {}, 0},
                                          {30, "on ports browsers never fetch from", {25, 6000}, 0},
                                          {2, "HTTP status 404", {}, 0}});
  const std::string head = "400 style sheets and pictures left out";
  const std::string whole = pagechannel::GivenUpSummary(layout, SIZE_MAX);
  const std::vector<std::string> wholePieces = Listed(whole, head);
  // Four reasons, and 8 left out for reasons the process did not send.
  ASSERT_EQ(wholePieces.size(), 5u) << whole;
  const std::regex rest("([0-9]+) (more for other reasons|for reasons not listed)");
  const std::regex portsCounted("(.*[0-9]) and ([0-9]+) other ports?");
  for (size_t room = 30; room <= whole.size() + 2; ++room) {
    SCOPED_TRACE(room);
    const std::string summary = pagechannel::GivenUpSummary(layout, room);
    ASSERT_EQ(summary.rfind(head, 0), 0u) << summary;
    EXPECT_LE(summary.size(), std::max(room, head.size())) << summary;
    // Whole characters: the summary converts back and forth unchanged.
    EXPECT_EQ(platform::Utf8ToGbk(platform::GbkToUtf8(summary)), summary);
    if (summary == head) continue;
    ASSERT_EQ(summary.substr(head.size(), 2), " (") << summary;
    ASSERT_EQ(summary.back(), ')') << summary;
    const std::vector<std::string> pieces = Listed(summary, head);
    uint64_t listed = 0;
    uint64_t counted = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
      const std::string& piece = pieces[k];
      std::smatch m;
      if (std::regex_match(piece, m, rest)) {
        EXPECT_EQ(k + 1, pieces.size()) << summary;
        counted = std::stoull(m[1]);
        break;
      }
      ASSERT_LT(k, wholePieces.size()) << summary;
      listed += layout.reasons[k].count;
      if (piece == wholePieces[k]) continue;
      // Cut after a port of its own, the others counted.
      ASSERT_TRUE(std::regex_match(piece, m, portsCounted)) << piece;
      const std::string shown = m[1];
      ASSERT_EQ(wholePieces[k].compare(0, shown.size(), shown), 0) << piece;
      EXPECT_EQ(wholePieces[k][shown.size()], ',') << piece;
      const uint64_t ports = static_cast<uint64_t>(std::count(shown.begin(), shown.end(), ',')) + 1;
      EXPECT_EQ(ports + std::stoull(m[2]), layout.reasons[k].ports.size() + layout.reasons[k].morePorts) << piece;
    }
    EXPECT_EQ(listed + counted, 400u) << summary;
  }
}

}  // namespace
