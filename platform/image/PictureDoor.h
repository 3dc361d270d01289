// The one way every picture read from a file, or from fetched bytes, comes
// into the program. A picture is asked for with its use (what it is for:
// the formats its reader reads, the longest side it may have, the size it
// is drawn at) and the collection it joins (a budget of pixels for the
// pictures held together, and a fair share, the most one file may take of
// it). The door reads the header before anything is decoded, and answers
// with an admission: the picture is let in, with its collection charged
// for what its decoding will hold, or it is left out, with one line for
// the log the first time that file meets that bound.
//
// A file is known by its identity (device, inode, size and modification
// time), never by its name: "a.bmp", "x\..\a.bmp" and a link to it are one
// file, and a file written anew is another. Within a collection one file
// at one size is charged once however many times it is let in, so that
// callers who keep one decoded copy a file pay once for it. A file that
// fails to decode is remembered: asked for again, under any name, it is
// refused at once, from its identity, without being read.
//
// A use drawn at a fixed size decodes no more than is drawn: a BMP is read
// a row at a time, only the rows the size needs, and a JPEG is decoded by
// libjpeg at 1/2 to 1/8 of its size where that is still at least the size
// drawn; a format that cannot be read smaller is decoded whole, within the
// use's side.
//
// The formats are those of both drawing layers: BMP, PNG, JPEG and GIF,
// and the device's TGA, PPM and DDS (a TGA has no signature: its header's
// types tell it). Every file is told by all of them, whatever the use; a
// use lets in the formats its reader reads.
//
// Limits: GIFs are weighed here (their screen and every image's pixels)
//   but decoded by the drawing layer, which reports a failure back; the
//   refusals logged are remembered for up to kMaxLoggedRefusals files and
//   bounds, past which no more lines come.
// Depends on: Image.h, PictureHeader.h; platform/core (Path.h, RegularFile.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "platform/image/Image.h"
#include "platform/image/PictureHeader.h"

namespace platform::image {

// ---------------------------------------------------------------------------
// [SECTION] What a file is and what its header says
// ---------------------------------------------------------------------------

// One file, however it is named.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileIdentity& o) const { return Tie() == o.Tie(); }
  bool operator!=(const FileIdentity& o) const { return !(*this == o); }
  bool operator<(const FileIdentity& o) const { return Tie() < o.Tie(); }

 private:
  std::tuple<uint64_t, uint64_t, int64_t, int64_t> Tie() const { return {device, inode, size, modifiedNs}; }
};
// The regular file at an operating-system path (links followed); false
// when none stands there.
bool IdentifyFile(const std::string& osPath, FileIdentity* id);

// What a picture file's header declares (see PictureHeader.h), reading its
// first kHeadBytes and the whole file only when the answer lies further
// in. True when the file gives a size: a GIF cut short gives the images
// counted.
bool ReadPictureFileHead(const std::string& osPath, PictureHead* head, unsigned formats = kAnyPictureFiles);

// ---------------------------------------------------------------------------
// [SECTION] Uses and collections
// ---------------------------------------------------------------------------

// What a picture is for.
struct PictureUse {
  // Names the pictures in the log (GBK): "皮肤位图", "头像".
  const char* name = "图片";
  // What the use's reader reads; another format is refused at its header.
  unsigned formats = kAnyPictureFiles;
  // A file wider or taller is refused.
  int maxSide = 0;
  // Drawn at a fixed size (both above 0): decoded to that size, stretched
  // to it (kScaled) or the part of it from the top-left corner (kTopLeft,
  // a tile: a smaller picture keeps its own size). Else (kOwnSize) decoded
  // at the file's own size.
  PictureFit fit = PictureFit::kOwnSize;
  int drawWidth = 0;
  int drawHeight = 0;
  // An animation's images are held beside its screen, and count with it;
  // without, a GIF costs its screen or its images together, whichever is
  // more (its reader may decode an image larger than the screen).
  bool countFrames = false;
  // Copies of one file at one size that the caller keeps apart (a second
  // copy with a transparent colour made black) are charged apart by their
  // variant, all within the file's share.
  unsigned variant = 0;
};

class PictureDoor;
class PictureCharge;
enum class PictureVerdict;

// Pictures held together within a budget of pixels, no one file above
// its fair share. What each picture holds is charged when it is let in and
// given back when its charge goes (PictureCharge), which must be before the
// collection goes. Thread-safe.
class PictureCollection {
 public:
  // `name` (GBK) names it in the log: "皮肤位图", "头像". `share` is at most
  // `budget`.
  PictureCollection(const char* name, int64_t budget, int64_t share);
  PictureCollection(const PictureCollection&) = delete;
  PictureCollection& operator=(const PictureCollection&) = delete;

  const char* Name() const { return name_; }
  int64_t Budget() const { return budget_; }
  int64_t Share() const { return share_; }
  // The pixels charged now, and how many distinct charges make them.
  int64_t Spent() const;
  int Charges() const;

 private:
  friend class PictureDoor;
  friend class PictureCharge;
  // One file (or bytes' name) at one decoded size, one variant.
  struct Key {
    std::string source;
    int width = 0;
    int height = 0;
    unsigned variant = 0;
    bool operator<(const Key& o) const {
      return std::tie(source, width, height, variant) < std::tie(o.source, o.width, o.height, o.variant);
    }
  };
  struct Held {
    int64_t pixels = 0;
    int holders = 0;
  };
  // Charges `cost` for `key` to `charge`, once for every holder of the
  // same key; kPastShare or kPastBudget when it does not fit.
  PictureVerdict Take(const Key& key, int64_t cost, PictureCharge* charge);
  void Give(const Key& key);

  const char* name_;
  const int64_t budget_;
  const int64_t share_;
  mutable std::mutex lock_;
  int64_t spent_ = 0;
  std::map<Key, Held> held_;
  std::map<std::string, int64_t> bySource_;  // what each file holds at all its sizes
};

// What one admitted picture holds of its collection, given back when the
// charge is released or destroyed. Movable; empty without a collection.
class PictureCharge {
 public:
  PictureCharge() = default;
  ~PictureCharge() { Release(); }
  PictureCharge(PictureCharge&& o) noexcept { *this = std::move(o); }
  PictureCharge& operator=(PictureCharge&& o) noexcept;
  PictureCharge(const PictureCharge&) = delete;
  PictureCharge& operator=(const PictureCharge&) = delete;

  void Release();
  bool Held() const { return collection_ != nullptr; }
  // The collection's charge for this file at this size: shared by every
  // charge of it, counted once.
  int64_t Pixels() const { return pixels_; }

 private:
  friend class PictureCollection;
  PictureCollection* collection_ = nullptr;
  PictureCollection::Key key_;
  int64_t pixels_ = 0;
};

// ---------------------------------------------------------------------------
// [SECTION] The door
// ---------------------------------------------------------------------------

enum class PictureVerdict {
  kAdmitted,
  kMissing,      // no regular file there (not logged: the caller says what is missing)
  kUnreadable,   // its header gives no size, or a format the use does not read
  kUndecodable,  // it failed to decode before, under this name or another
  kPastSide,     // wider or taller than the use's side
  kPastShare,    // more than the collection's fair share for one file
  kPastBudget,   // more than the collection has left
};

// The door's answer for one picture.
struct PictureAdmission {
  PictureVerdict verdict = PictureVerdict::kMissing;
  PictureHead head;
  // The system path, or bytes' name, it was asked for by.
  std::string name;
  // The file (none for bytes), and the size its decoding gives.
  FileIdentity file;
  bool fromFile = false;
  int width = 0;
  int height = 0;
  // The line this refusal is logged with, when it is the first of this
  // file (or bytes' name) and bound; empty otherwise and when admitted.
  std::string line;
  // What the picture holds of its collection while it is kept.
  PictureCharge charge;
  // The use it was let in for (the decoder reads by it).
  PictureUse use;

  bool Admitted() const { return verdict == PictureVerdict::kAdmitted; }
};

class PictureDoor {
 public:
  // The most refusals (a file or bytes' name with a bound) remembered as
  // logged; past them nothing more is logged.
  static constexpr size_t kMaxLoggedRefusals = 65536;
  // The most files remembered as undecodable.
  static constexpr size_t kMaxUndecodable = 65536;

  using LogSink = std::function<void(const std::string& line)>;

  PictureDoor() = default;
  PictureDoor(const PictureDoor&) = delete;
  PictureDoor& operator=(const PictureDoor&) = delete;

  // The process's door, which every reader of picture files passes.
  static PictureDoor& Process();

  // Where the lines go (GBK): the program installs its log. Without a sink
  // the lines are only handed back in the admission.
  void SetLogSink(LogSink sink);

  // Weighs the picture file at a system path ('\', GBK; what log lines
  // name) for `use`, charging `collection` (may be null: the use's bound
  // alone) when it is let in. With `quiet` the line of a refusal is only
  // handed back, for a caller that logs refusals together.
  PictureAdmission Admit(const std::string& systemPath, const PictureUse& use, PictureCollection* collection,
                         bool quiet = false);
  // The same for fetched bytes; `name` (a web address) stands for the file
  // in lines and in the collection, so the same name is charged once.
  PictureAdmission AdmitBytes(const uint8_t* data, size_t size, const std::string& name, const PictureUse& use,
                              PictureCollection* collection, bool quiet = false);

  // Decodes an admitted file at the admission's size, reading only what
  // that size needs (a file that is no longer the one weighed is not
  // read). A failure is remembered for the file and logged once: asked for
  // again, under any name, it is refused without being read. Either way
  // a failure gives the charge back.
  bool Decode(PictureAdmission* admission, Image* out, std::string* error = nullptr);
  // The same for the bytes an admission weighed.
  bool DecodeBytes(const uint8_t* data, size_t size, PictureAdmission* admission, Image* out,
                   std::string* error = nullptr);
  // A picture the caller decoded itself (a GIF through the drawing layer)
  // that failed: remembered and logged as Decode does (with `quiet` the
  // line is only handed back in the admission), its charge given back.
  // `why` may be empty.
  void ReportUndecodable(PictureAdmission* admission, const std::string& why, bool quiet = false);

  // How many files have been decoded through Decode (for tests and
  // benchmarks: one decode a file and size).
  int Decodes() const;

 private:
  PictureAdmission Weigh(const std::string& name, const PictureHead& head, bool headRead, const PictureUse& use,
                         PictureCollection* collection, bool quiet, PictureAdmission a);
  void Refuse(const std::string& name, PictureVerdict verdict, const PictureUse& use,
              const PictureCollection* collection, bool quiet, PictureAdmission* a);
  void LogOnce(const std::string& key, const std::string& line, bool quiet, PictureAdmission* a);
  bool Finish(bool ok, const std::string& why, PictureAdmission* a, Image* out, std::string* error);

  mutable std::mutex lock_;
  LogSink sink_;
  std::set<std::string> logged_;
  std::set<FileIdentity> undecodable_;
  int decodes_ = 0;
};

// A decoded picture brought to the size a use draws it at (stretched by the
// nearest pixel, or its top-left part); a picture already that size is
// moved as it is.
void FitPicture(Image* image, PictureFit fit, int width, int height);

}  // namespace platform::image
