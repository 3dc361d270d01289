// What a web pane reads from its page process, as untrusted bytes arriving
// in reads of any size: frames assembled, answers and confinement reports
// parsed and checked, the texts in them tested for clean UTF-8, and what a
// layout says was left out summed up for the log within a room its serial
// gives. Input: reads, each a little-endian u16 length and its bytes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "lobby/webpage/PageChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pagechannel::FrameReader reader;
  size_t at = 0;
  while (at + 2 <= size) {
    size_t length = static_cast<size_t>(data[at]) | (static_cast<size_t>(data[at + 1]) << 8);
    at += 2;
    length = std::min(length, size - at);
    reader.Add(reinterpret_cast<const char*>(data + at), length);
    at += length;
    DWORD type = 0;
    std::string payload;
    while (reader.Next(&type, &payload)) {
      pagechannel::PageLayout layout;
      pagechannel::PictureRecord picture{};
      pagechannel::DoneRecord done{};
      if (type == pagechannel::kLayout && pagechannel::ParseLayout(payload, &layout).empty()) {
        for (const std::string& link : layout.links) (void)pagechannel::CleanUtf8(link, link.size());
        const size_t room = layout.serial % 1024;
        const size_t head = (std::to_string(layout.givenUp) + " style sheets and pictures left out").size();
        if (pagechannel::GivenUpSummary(layout, room).size() > std::max(room, head)) {
          __builtin_trap();  // a summary past its room
        }
      }
      if (type == pagechannel::kPicture && pagechannel::ParsePicture(payload, &picture).empty()) {
        (void)pagechannel::BandHeight(picture.width, picture.height);
      }
      if (type == pagechannel::kDone) (void)pagechannel::ParseDone(payload, &done);
      if (type == pagechannel::kConfinement) {
        pagechannel::Confinement confinement;
        if (pagechannel::ParseConfinement(payload, &confinement).empty() &&
            confinement.refused.size() > pagechannel::kMaxRefusedCalls) {
          __builtin_trap();  // a report over its bound let through
        }
      }
      (void)pagechannel::IsCleanUtf8(payload);
    }
    if (!reader.Error().empty()) break;
  }
  return 0;
}
