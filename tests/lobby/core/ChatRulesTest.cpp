// The room's chat: the checks of an outgoing line (length, interval,
// forbidden words, the operator prefixes), forbidden words in GBK text
// whose trail bytes are '\', '|' or letters, the chat data file and the
// pickers, and which links the chat box opens.
#include "lobby/core/ChatRules.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using orvtest::WriteFile;

// ChatBox stands in for the real chat box. It records each appended line and its colour, and
// counts how often the input was focused and the pickers were hidden, so each test can check
// exactly what CRoomChat did to the box.
class ChatBox : public IChatBox {
 public:
  void AppendChatText(const CString& text, COLORREF color) override {
    lines.push_back(text.str());
    colors.push_back(color);
  }
  CString GetInputText() const override { return input; }
  void SetInputText(const CString& text) override { input = text; }
  void FocusInput() override { ++focused; }
  void HidePickers() override { ++hidden; }

  // CRoomChat reads the line to send from here, then empties it on success or leaves it for the
  // player to edit on refusal.
  CString input;
  std::vector<std::string> lines;
  std::vector<COLORREF> colors;
  int focused = 0;
  int hidden = 0;
};

class RoomChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.m_dwUserID = 10001;
    // The lambda reads now_ at every call, so a test sets the time between sends just by changing
    // now_.
    chat_.SetClock([this] { return now_; });
  }

  // Loads the forbidden words from an INI text (GBK).
  int Words(const std::string& ini) {
    // The file is rewritten on every call, and the returned count is whatever LoadForbiddenWords
    // reports, which need not match the number of non-empty words.
    WriteFile(dir_ / "lobbycfg.ini", ini);
    return chat_.LoadForbiddenWords(platform::ToSystemPath(dir_ / "lobbycfg.ini").c_str());
  }
  // Sends `text` a while after the last send.
  BOOL Send(const std::string& text, SChatData* line = nullptr) {
    // Moving the clock a full interval first means the interval check never refuses a send made
    // here; the interval test calls OnSendChat directly instead.
    now_ += kChatIntervalMs;
    box_.input = text;
    return chat_.OnSendChat(line);
  }

  orvtest::TempDir dir_;
  CLobbyData data_;
  ChatBox box_;
  // chat_ is declared after box_ and data_, so both already exist when its constructor receives
  // their addresses.
  CRoomChat chat_{&box_, &data_};
  DWORD now_ = 100000;
};

// ---------------------------------------------------------------------------
// Outgoing lines

TEST_F(RoomChatTest, ALineIsBuiltAndTheInputEmptied) {
  SChatData line;
  ASSERT_TRUE(Send("大家好", &line));
  // The unary + turns each field into a plain value before EXPECT_EQ takes it by reference.
  EXPECT_EQ(+line.dwSenderID, 10001u);
  EXPECT_EQ(+line.dwRouteID, 0xFFFFFFFFu);
  EXPECT_EQ(+line.wChatType, CHAT_TYPE_ROOM);
  EXPECT_STREQ(line.szText, "大家好");
  EXPECT_EQ(+line.dwTargetID, 0xFFFFFFFFu);  // no voice phrase
  EXPECT_TRUE(box_.input.IsEmpty());
  // One successful send focuses the input once and hides the pickers once.
  EXPECT_EQ(box_.focused, 1);
  EXPECT_EQ(box_.hidden, 1);
  // A sent line goes out only through SChatData and is not echoed into the box.
  EXPECT_TRUE(box_.lines.empty());
  // An empty input sends nothing and says nothing.
  EXPECT_FALSE(Send(""));
  EXPECT_TRUE(box_.lines.empty());
}

TEST_F(RoomChatTest, LinesHoldAtMost205Bytes) {
  SChatData line;
  // The limit counts bytes, so 205 single-byte letters pass and 206 are refused with a tip in
  // kChatTipColor.
  ASSERT_TRUE(Send(std::string(205, 'a'), &line));
  EXPECT_EQ(strlen(line.szText), 205u);
  EXPECT_FALSE(Send(std::string(206, 'a')));
  EXPECT_EQ(box_.lines, std::vector<std::string>{"输入字数超长,最多100个字符！\r\n"});
  EXPECT_EQ(box_.colors, std::vector<COLORREF>{kChatTipColor});
  EXPECT_EQ(box_.input.str(), std::string(206, 'a'));  // kept for the player to shorten
}

TEST_F(RoomChatTest, SendsCloserThanTwoSecondsAreRefused) {
  ASSERT_TRUE(Send("one"));
  const DWORD first = now_;
  // One millisecond short of kChatIntervalMs after the first send.
  now_ = first + kChatIntervalMs - 1;
  box_.input = "two";
  EXPECT_FALSE(chat_.OnSendChat());
  EXPECT_EQ(box_.lines, std::vector<std::string>{"请不要频繁的发消息！\r\n"});
  EXPECT_EQ(box_.input, "two");
  // The refused send did not move the time: two seconds after the first,
  // not after the refused one.
  now_ = first + kChatIntervalMs;
  EXPECT_TRUE(chat_.OnSendChat());
  // The first send of all is never early.
  CRoomChat fresh(&box_, &data_);
  fresh.SetClock([] { return DWORD{0}; });
  box_.input = "three";
  EXPECT_TRUE(fresh.OnSendChat());
}

// The prefixes are "@ " for an operator line and "@@ " for a system line, each needing the space,
// and only the text after the prefix is sent. "@ " on its own stays a room line, while "@@ " on
// its own gives an empty system line. With m_nOpenGm at 0, every line goes out unchanged as room
// chat.
TEST_F(RoomChatTest, OperatorPrefixesNeedTheSetting) {
  struct Case {
    int openGm;
    const char* text;
    WORD type;
    const char* sent;
  };
  const Case cases[] = {
      {1, "@ hello", CHAT_TYPE_OPERATOR, "hello"}, {1, "@@ hi", CHAT_TYPE_SYSTEM, "hi"},
      {1, "@@hi", CHAT_TYPE_ROOM, "@@hi"},        {1, "@ ", CHAT_TYPE_ROOM, "@ "},
      {1, "@@ ", CHAT_TYPE_SYSTEM, ""},           {0, "@ hello", CHAT_TYPE_ROOM, "@ hello"},
      {0, "@@ hi", CHAT_TYPE_ROOM, "@@ hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    data_.m_nOpenGm = c.openGm;
    SChatData line;
    ASSERT_TRUE(Send(c.text, &line));
    EXPECT_EQ(+line.wChatType, c.type);
    EXPECT_STREQ(line.szText, c.sent);
  }
}

TEST_F(RoomChatTest, SystemTipsWithAndWithoutTheHeader) {
  // With TRUE, a header line in the second colour comes before the text in the first colour. With
  // FALSE, only the text appears. Each call focuses the input once.
  chat_.AddSystemTip("欢迎", TRUE, RGB(1, 2, 3), RGB(4, 5, 6));
  chat_.AddSystemTip("再见", FALSE, RGB(7, 8, 9), RGB(4, 5, 6));
  EXPECT_EQ(box_.lines, (std::vector<std::string>{"[系统提示]\r\n", "欢迎\r\n", "再见\r\n"}));
  EXPECT_EQ(box_.colors, (std::vector<COLORREF>{RGB(4, 5, 6), RGB(1, 2, 3), RGB(7, 8, 9)}));
  EXPECT_EQ(box_.focused, 2);
}

// ---------------------------------------------------------------------------
// Forbidden words

TEST_F(RoomChatTest, ForbiddenWordsMatchWholeCharactersOnly) {
  // In GBK, a double-byte character's trail byte can equal '\', '|' or a letter. A match must
  // therefore start and end on whole characters, never inside one. Letters match in any case, and
  // "http" and "ftp" count as forbidden whatever word is configured, unless the H is a trail byte.
  struct Case {
    const char* what;
    std::string word;  // as the file holds it
    std::string text;
    bool forbidden;
  };
  const Case cases[] = {
      {"a word", "坏蛋", "你是坏蛋吗", true},
      {"'\\' inside 乗 (0x81 0x5C)", "\\", "乗客", false},
      {"'\\' alone", "\\", "a\\b", true},
      {"'|' inside 亅 (0x81 0x7C)", "|", "亅", false},
      {"'|' alone", "|", "a|b", true},
      {"'A' inside 丄 (0x81 0x41)", "A", "丄", false},
      {"'a' inside 乤 (0x81 0x61) when upper-cased", "a", "乤", false},
      {"letters in any case", "abc", "xAbCx", true},
      {"a character ending in '\\'", "乗", "乗客", true},
      {"a word that ends in half a character", "\x81", "乗", false},
      {"the second half of one and the first of the next", "\x5C\xBF", "乗快", false},
      {"'HTTP' whose H is a trail byte (丠 0x81 0x48)", "坏蛋", "丠TTP", false},
      {"http in any case", "坏蛋", "看 hTtP://x", true},
      {"ftp", "坏蛋", "ftp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reloads a one-word file, so earlier words never linger into the next case.
    ASSERT_EQ(Words("[UnpermissionString]\r\nNum=1\r\nString0=" + c.word + "\r\n"), 1);
    EXPECT_EQ(chat_.HasForbiddenText(c.text.c_str()), c.forbidden);
  }
  // A refused line says why and keeps the input.
  Words("[UnpermissionString]\r\nNum=1\r\nString0=坏蛋\r\n");
  // A forbidden line is refused, the tip is appended and the input is kept.
  EXPECT_FALSE(Send("坏蛋"));
  EXPECT_EQ(box_.lines.back(), "您的发言包含非法字符！\r\n");
  EXPECT_EQ(box_.input, "坏蛋");
}

TEST_F(RoomChatTest, WithoutWordsNothingIsForbidden) {
  // With no [UnpermissionString] section, or with no file at all, zero words load, and even "http"
  // and "ftp" pass.
  EXPECT_EQ(Words("[GameCfg]\r\nOpenGm=0\r\n"), 0);
  EXPECT_FALSE(chat_.HasForbiddenText("http://example.com ftp"));
  EXPECT_EQ(chat_.LoadForbiddenWords(platform::ToSystemPath(dir_ / "missing.ini").c_str()), 0);
  EXPECT_FALSE(chat_.HasForbiddenText("HTTP"));
  // An empty word matches nothing, but words are configured all the same.
  EXPECT_EQ(Words("[UnpermissionString]\r\nNum=2\r\nString1=坏蛋\r\n"), 2);
  EXPECT_FALSE(chat_.HasForbiddenText("你好"));
  EXPECT_TRUE(chat_.HasForbiddenText("http"));
}

TEST_F(RoomChatTest, WordFilesAreReadSafely) {
  // A long word keeps 255 bytes of whole characters.
  std::string longWord;
  // 200 two-byte characters make 400 bytes. 255 bytes would end halfway through the 128th
  // character, so 127 whole characters (254 bytes) are kept.
  for (int i = 0; i < 200; ++i) longWord += "坏";
  Words("[UnpermissionString]\r\nNum=1\r\nString0=" + longWord + "\r\n");
  const CString kept = chat_.GetForbiddenWords().GetWords().at(0);
  EXPECT_EQ(kept.GetLength(), 254);
  EXPECT_EQ(kept.str(), longWord.substr(0, 254));
  // A count no file can hold is cut, and reading it ends.
  EXPECT_EQ(Words("[UnpermissionString]\r\nNum=2000000000\r\nString0=坏蛋\r\n"), CWinIniFile::kMaxLines);
  EXPECT_TRUE(chat_.HasForbiddenText("坏蛋"));
  EXPECT_EQ(Words("[UnpermissionString]\r\nNum=-5\r\nString0=坏蛋\r\n"), 0);
}

// ---------------------------------------------------------------------------
// The chat data file and the pickers

const char kChatRulesData[] =
    "[Word]\r\nTextNumber=3\r\nShowCharNum=5\r\nText1=快点吧\r\nText2=ab快点吧\r\nText3=好\r\n"
    "[Wav]\r\nTextNumber=2\r\nShowCharNum=20\r\nText1=你好\r\nText2=再见\r\n"
    "WavName_b1=b1.wav\r\nWavName_g1=g1.wav\r\nWavName_b2=b2.wav\r\n";

TEST_F(RoomChatTest, ChatDataFileGivesThePhrases) {
  // "Data\ChatData.ini" finds the file in a folder named "data".
  fs::create_directories(dir_ / "data");
  WriteFile(dir_ / "data/ChatData.ini", kChatRulesData);
  CChatData data;
  ASSERT_TRUE(data.Load(platform::ToSystemPath(dir_.path()) + "\\" + kChatDataFile));
  const SChatPhraseList& words = data.GetWords();
  ASSERT_EQ(words.GetCount(), 3);
  EXPECT_EQ(words.GetText(0), "快点吧");
  // Cut after five bytes, a character begun within them taken whole, then
  // "…".
  EXPECT_EQ(words.GetShownText(0), "快点吧…");
  // ShowCharNum=5 on "ab快点吧": bytes 0–1 are "ab", 快 is bytes 2–3, and 点 begins at byte 4, so it is
  // taken whole before "…". "好" is 2 bytes and fits without a mark.
  EXPECT_EQ(words.GetShownText(1), "ab快点…");
  EXPECT_EQ(words.GetShownText(2), "好");
  // An index past the count gives an empty text.
  EXPECT_EQ(words.GetText(3), "");
  const SChatPhraseList& wavs = data.GetWavs();
  ASSERT_EQ(wavs.GetCount(), 2);
  // Both name lists have one entry per phrase, and a missing WavName_g2 becomes an empty name.
  EXPECT_EQ(wavs.wavNamesB, (std::vector<CString>{"b1.wav", "b2.wav"}));
  EXPECT_EQ(wavs.wavNamesG, (std::vector<CString>{"g1.wav", ""}));

  // Counts of 0, 100, -1 and a non-number all leave the list empty, yet Load still succeeds
  // because the file was read.
  for (const char* count : {"0", "100", "-1", "x"}) {
    SCOPED_TRACE(count);
    WriteFile(dir_ / "data/ChatData.ini", std::string("[Word]\r\nTextNumber=") + count + "\r\nText1=a\r\n");
    ASSERT_TRUE(data.Load(platform::ToSystemPath(dir_ / "data/ChatData.ini").c_str()));
    EXPECT_EQ(data.GetWords().GetCount(), 0);
  }
  // A missing file makes Load fail and leaves both lists empty.
  EXPECT_FALSE(data.Load(platform::ToSystemPath(dir_ / "data/none.ini").c_str()));
  EXPECT_EQ(data.GetWavs().GetCount(), 0);
}

// Every shipped phrase must be non-empty, survive a GBK→UTF-8→GBK round trip unchanged, and be no
// longer than kMaxChatLine.
TEST_F(RoomChatTest, TheShippedChatDataIsUsable) {
  CChatData data;
  ASSERT_TRUE(data.Load(platform::ToSystemPath(std::string(ORV_SOURCE_DIR) + "/lobby/install/data/ChatData.ini")));
  for (const SChatPhraseList* list : {&data.GetWords(), &data.GetWavs()}) {
    ASSERT_GT(list->GetCount(), 0);
    for (int i = 0; i < list->GetCount(); ++i) {
      const CString text = list->GetText(i);
      EXPECT_FALSE(text.IsEmpty()) << i;
      EXPECT_EQ(platform::Utf8ToGbk(platform::GbkToUtf8(text.str())), text.str()) << "not GBK: " << i;
      EXPECT_LE(text.GetLength(), kMaxChatLine) << i;
    }
  }
}

TEST_F(RoomChatTest, PickersFillTheInput) {
  fs::create_directories(dir_ / "data");
  WriteFile(dir_ / "data/ChatData.ini", kChatRulesData);
  CChatData data;
  ASSERT_TRUE(data.Load(platform::ToSystemPath(dir_ / "data/ChatData.ini").c_str()));

  // Without a voice set, a voice phrase does nothing.
  EXPECT_FALSE(chat_.OnVoicePicked(0, -1, data));
  EXPECT_TRUE(box_.input.IsEmpty());
  SChatData line;
  for (int set : {1, 2}) {
    now_ += kChatIntervalMs;
    // Each pick sends at once and resets the voice phrase ID to -1.
    ASSERT_TRUE(chat_.OnVoicePicked(1, set, data, &line));
    EXPECT_STREQ(line.szText, "再见");
    // Set 1 gives 1 and set 2 gives 65537 (0x10001): the two differ only in the high 16 bits.
    EXPECT_EQ(+line.dwTargetID, set == 1 ? 1u : 65537u);
    EXPECT_EQ(chat_.GetVoicePhraseID(), -1);
  }
  // The wav list holds two phrases, so index 2 is past its end.
  EXPECT_FALSE(chat_.OnVoicePicked(2, 1, data));  // beyond the list

  now_ += kChatIntervalMs;
  // A plain phrase is sent as its text with the all-ones target, marking it as not a voice phrase.
  ASSERT_TRUE(chat_.OnPhrasePicked(2, data, &line));
  EXPECT_STREQ(line.szText, "好");
  EXPECT_EQ(+line.dwTargetID, 0xFFFFFFFFu);
  EXPECT_FALSE(chat_.OnPhrasePicked(3, data));

  box_.input = "看";
  const int hidden = box_.hidden;
  // Each face adds its two-digit code to the input rather than sending it, and hides the pickers
  // once.
  chat_.OnFacePicked(7);
  chat_.OnFacePicked(12);
  EXPECT_EQ(box_.input, "看/07/12");
  EXPECT_EQ(box_.hidden, hidden + 2);
}

TEST(ChatRules, EmoticonFilesAndPages) {
  // The face number is zero-padded to two digits, but 100 keeps all three, as GetChatFaceCode
  // shows.
  EXPECT_EQ(GetChatFaceFile("Face\\Chat", 7), "Face\\Chat\\07.gif");
  EXPECT_EQ(GetChatFaceFile("Face\\Chat", 12), "Face\\Chat\\12.gif");
  EXPECT_EQ(GetChatFaceCode(0), "/00");
  EXPECT_EQ(GetChatFaceCode(100), "/100");
  // 240 × 120: ten columns, four rows (the last row holds the buttons).
  const SChatFaceLayout layout(240, 120);
  EXPECT_EQ(layout.GetPerPage(), 40);
  // Slot 11, with ten per row, is the second row's second slot. Its frame extends two pixels past
  // the slot on every side.
  EXPECT_EQ(layout.GetSlotRect(11), CRect(28, 28, 48, 48));
  EXPECT_EQ(SChatFaceLayout::GetFrameRect(layout.GetSlotRect(11)), CRect(26, 26, 50, 50));
  // Page 1 exists only when more than 40 faces remain for it, and a negative page never exists.
  EXPECT_TRUE(layout.HasPage(1, 41));
  EXPECT_FALSE(layout.HasPage(1, 40));
  EXPECT_FALSE(layout.HasPage(-1, 40));
  EXPECT_FALSE(SChatFaceLayout(20, 20).HasPage(0, 10));  // no room for a picture
  // The 240×120 picker keeps the button's left edge, and its bottom sits 2 pixels above the
  // button's top: 677 − 2 = 675, and 675 − 120 = 555.
  EXPECT_EQ(PlaceChatPicker(CRect(786, 677, 810, 701), CSize(240, 120)), CRect(786, 555, 1026, 675));
}

TEST(ChatRules, OnlyWebAddressesOpen) {
  struct Case {
    const char* link;
    bool opens;
  };
  // Only http or https, in any case, with a host and no space or tab opens. OpenChatLink refuses
  // every other case, and null as well.
  const Case cases[] = {
      {"http://bl.example.com/", true},
      {"HTTPS://bl.example.com/a?b=1", true},
      {"www.example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/x", false},
      {"/usr/bin/xterm", false},
      {"http://", false},
      {"http://a b", false},
      {"http://a\tb", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(IsChatLinkOpenable(c.link) != FALSE, c.opens);
    if (!c.opens) {
      EXPECT_FALSE(OpenChatLink(c.link));
    }
  }
  EXPECT_FALSE(OpenChatLink(nullptr));
}

}  // namespace
