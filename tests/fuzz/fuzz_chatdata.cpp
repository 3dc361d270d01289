// Reads untrusted chat files: the chat data file's phrases and the
// forbidden words, from the same INI text, then checks a line made of the
// input against the words.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/WinIniFile.h"
#include "lobby/core/ChatRules.h"

namespace {

// A shown phrase keeps whole characters: it never ends inside one.
void CheckShown(const SChatPhraseList& list) {
  if (list.GetCount() > CChatData::kMaxPhrases) __builtin_trap();
  for (int i = 0; i < list.GetCount(); ++i) {
    const CString text = list.GetText(i);
    if (text.GetLength() > CChatData::kMaxPhraseLength) __builtin_trap();
    const CString shown = list.GetShownText(i);
    if (shown == text) continue;
    // A cut text: whole characters of the phrase, then "…" (its bytes are
    // those of this build's literals).
    const int kept = shown.GetLength() - static_cast<int>(strlen("…"));
    if (kept < 0 || shown.Mid(kept) != "…" || text.Left(kept) != shown.Left(kept)) __builtin_trap();
    int at = 0;
    while (at < kept) at += static_cast<int>(platform::GbkCharLen(text.GetString() + at));
    if (at != kept) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CWinIniFile ini;
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size() + 1, "rb");
  if (f == nullptr) return 0;
  ini.ParseIniFile(f);
  fclose(f);

  CChatData chat;
  chat.Load(ini);
  CheckShown(chat.GetWords());
  CheckShown(chat.GetWavs());
  const SChatPhraseList& wavs = chat.GetWavs();
  if (wavs.wavNamesB.size() != static_cast<size_t>(wavs.GetCount()) ||
      wavs.wavNamesG.size() != static_cast<size_t>(wavs.GetCount()))
    __builtin_trap();

  CForbiddenWords words;
  const int count = words.Load(ini);
  if (count < 0 || count > CWinIniFile::kMaxLines) __builtin_trap();
  for (const CString& word : words.GetWords())
    if (word.GetLength() > CForbiddenWords::kMaxWordLength) __builtin_trap();
  // The input itself as a chat line (up to its first zero byte).
  const bool forbidden = words.HasForbiddenText(text.c_str());
  if (count == 0 && forbidden) __builtin_trap();
  return 0;
}
