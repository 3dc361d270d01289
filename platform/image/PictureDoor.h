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
// A file is opened once an ask, without waiting, and only a regular file
// is kept (a folder, pipe, device or socket is refused at once, with one
// line). It is known by fstat on that descriptor, its identity (device,
// inode, size, modification time and the inode's change time), never by
// its name: "a.bmp", "x\..\a.bmp" and a link to it are one file, and a
// file written anew is another, even one whose size and times were put
// back as they were (the change time is the kernel's, which no call sets
// back). Its header is read from that descriptor, and the admission keeps
// the descriptor (or, for a file its header read took whole, the bytes)
// until the picture is decoded from it: a file replaced under the name
// meanwhile is never read. One whose identity changed meanwhile (a chmod,
// a link, a rename change the inode's change time and no pixel) is
// weighed again from that descriptor and decoded when that admits it at
// the size it was charged for, so that no picture is lost to its file's
// metadata; one whose picture changed past its admission is left out
// without being read or blamed, to be weighed as the file it now is when
// it is asked for again.
//
// What a file's header said is remembered by its identity, and so is a
// file that failed to decode: asked for again, under any name and for any
// use, it is weighed (or refused) without being read. Within a collection
// one file at one size is charged once however many times it is let in,
// so that callers who keep one decoded copy a file pay once for it. Each
// refusal (format, header, side, share, budget, no regular file, a failed
// decoding) is logged once a file and bound, whatever use asks.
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
// use lets in the formats its reader reads. Bytes in memory pass the door
// too (AdmitBytes, and DecodeLoose for a caller that weighs and logs
// itself): nothing outside this layer calls a decoder.
//
// Limits: a GIF decoded as a picture gives its first image, and as
//   frames (DecodeFrames) the images its header's walk counted; the
//   refusals logged are remembered for the last kMaxLoggedRefusals files
//   and bounds, the oldest forgotten first; what headers said, for the
//   last kMaxKnownFiles files.
// Depends on: Image.h, PictureHeader.h, PictureFile.h; platform/core
//   (Path.h, RegularFile.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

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
  int64_t changedNs = 0;  // the inode's change time
  bool operator==(const FileIdentity& o) const { return Tie() == o.Tie(); }
  bool operator!=(const FileIdentity& o) const { return !(*this == o); }
  bool operator<(const FileIdentity& o) const { return Tie() < o.Tie(); }

 private:
  std::tuple<uint64_t, uint64_t, int64_t, int64_t, int64_t> Tie() const {
    return {device, inode, size, modifiedNs, changedNs};
  }
};
// The regular file at an operating-system path (links followed), by a
// stat of the name: a key for callers' own caches; false when none stands
// there. The door itself knows a file by the descriptor it reads.
bool IdentifyFile(const std::string& osPath, FileIdentity* id);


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
  // a tile: a smaller picture keeps its own size). One side of 0 and the
  // other above is the file's own side there, which the admission's use
  // then names. Else (kOwnSize) decoded at the file's own size.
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
class PictureFile;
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
  kMissing,      // nothing opens there (not logged: the caller says what is missing)
  kNotRegular,   // a folder, pipe, device or socket stands there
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
  // file and of this name (or bytes' name) with this bound; empty
  // otherwise and when admitted.
  std::string line;
  // What the picture holds of its collection while it is kept.
  PictureCharge charge;
  // The use it was let in for (the decoder reads by it).
  PictureUse use;
  // The file let in, open (its descriptor, or its bytes where its header
  // read took them all) from Admit until Decode or DecodeFrames, which let
  // it go; an admission kept without either holds it until it goes.
  std::shared_ptr<PictureFile> open;

  bool Admitted() const { return verdict == PictureVerdict::kAdmitted; }
};

class PictureDoor {
 public:
  // The most refusals (a file, or bytes' name, and the name it was asked
  // by, with a bound) remembered as logged; past them the oldest is
  // forgotten, so that a new file's first refusal is always logged.
  static constexpr size_t kMaxLoggedRefusals = 65536;
  // The most files whose header (and any failure to decode) is
  // remembered; past them the longest known is forgotten first.
  static constexpr size_t kMaxKnownFiles = 65536;
  // How often a file changed between its admission and its decoding is
  // weighed again before it is left out for that ask.
  static constexpr int kWeighingsAfterAChange = 4;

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

  // Decodes an admitted file at the admission's size from the file it
  // weighed, reading only what that size needs, and no picture larger than
  // its header declared. A file changed in place since (its size, its
  // modification time or its change time differ on the descriptor) is
  // weighed again as it is now, at most kWeighingsAfterAChange times, and
  // decoded when its header admits it for the use at the size and cost
  // charged; else it is not read: the admission is then kMissing ("the
  // file changed"), nothing is remembered against the file, and asked for
  // again it is weighed as the file it is now. A failure is remembered for the file and logged once: asked for again,
  // under any name, it is refused without being read. Either way a
  // failure gives the charge back. With `quiet` the line of a failure is
  // only handed back in the admission, for a caller that logs it itself.
  bool Decode(PictureAdmission* admission, Image* out, std::string* error = nullptr, bool quiet = false);
  // The same for the bytes an admission weighed.
  bool DecodeBytes(const uint8_t* data, size_t size, PictureAdmission* admission, Image* out,
                   std::string* error = nullptr);
  // The images of an admitted GIF (an animation) at their own size, each
  // with what its graphic control extension said, decoded as Decode
  // decodes a picture, from the file weighed: the images its header's walk
  // counted and its admission charged (the decoder walks the file as the
  // header's reader did and stops where it stopped), up to `maxFrames` of
  // them and `maxPixels` together, the file read no further than those
  // images need. A file changed in place since is weighed again, and a
  // failure is remembered and logged, as Decode's. False for a still picture, which
  // is left admitted, unread, for Decode.
  bool DecodeFrames(PictureAdmission* admission, GifPicture* out, int maxFrames, int64_t maxPixels,
                    std::string* error = nullptr, bool quiet = false);
  // A picture the caller decoded itself that failed: remembered and logged
  // as Decode does (with `quiet` the line is only handed back in the
  // admission), its charge given back. `why` may be empty.
  void ReportUndecodable(PictureAdmission* admission, const std::string& why, bool quiet = false);

  // What the header of the picture file at an operating-system path (as
  // MapPath gives it) declares (every format), as Admit reads it and from
  // what the door knows of the file when it was read before; nothing is
  // charged or logged. False when no
  // regular file opens there (`opened`, when given, false) or its header
  // gives no size. `stated` (may be null) gets the sides a still
  // picture's header states even where no reader takes them (past
  // 2^31 - 1), else 0 x 0.
  bool ReadHead(const std::string& osPath, PictureHead* head, bool* opened = nullptr,
                std::pair<int64_t, int64_t>* stated = nullptr);

  // Bytes that a caller weighs, charges and logs itself (a picture in a
  // stream, an image cut from an animation): weighed by their header for
  // `use` (its formats, side and size drawn) and decoded as DecodeBytes
  // decodes them; nothing is remembered or logged. `head` (may be null)
  // gets what the header said; false, with why in `error`, when they are
  // no picture the use lets in or fail to decode.
  static bool DecodeLoose(const uint8_t* data, size_t size, const PictureUse& use, Image* out,
                          PictureHead* head = nullptr, std::string* error = nullptr);
  // The same for a GIF's images, as DecodeFrames gives them; `head` gets
  // what the header said of every image, also those past the bounds.
  static bool DecodeLooseFrames(const uint8_t* data, size_t size, const PictureUse& use, GifPicture* out,
                                int maxFrames, int64_t maxPixels, PictureHead* head = nullptr,
                                std::string* error = nullptr);

  // How many files have been decoded through Decode (for tests and
  // benchmarks: one decode a file and size).
  int Decodes() const;

 private:
  // What a file's header said, kept by its identity.
  struct Known {
    PictureHead head;
    bool read = false;  // it gave a size
    std::pair<int64_t, int64_t> stated;
    bool undecodable = false;  // no reader takes it, or it failed to decode
  };

  PictureAdmission Weigh(const std::string& name, const PictureHead& head, bool headRead,
                         PictureCollection* collection, bool quiet, PictureAdmission a);
  void Refuse(const std::string& name, PictureVerdict verdict, const PictureCollection* collection, bool quiet,
              PictureAdmission* a);
  // Logs `line` unless a refusal of this file (`source`) or of this name
  // with this bound is remembered as logged.
  void LogOnce(const std::string& source, const std::string& bound, const std::string& line, bool quiet,
               PictureAdmission* a);
  // A decoding's end: true when it gave what was weighed; else the file is
  // blamed (ReportUndecodable) and `out` emptied.
  template <typename Picture>
  bool Finish(bool ok, const std::string& why, PictureAdmission* a, Picture* out, std::string* error, bool quiet);
  // Decodes an admitted file by `decode` (its source, size, bytes in memory
  // or null, why not): weighed again when it changed since it was weighed
  // and not read unless that admits it as charged, not blamed when it
  // changed while it was read.
  template <typename Picture, typename Decoder>
  bool DecodeFile(PictureAdmission* a, Picture* out, std::string* error, bool quiet, const Decoder& decode);
  // Weighs an admitted file again as it is now, from its descriptor:
  // true when its header admits it for the admission's use at the size
  // and cost charged, which then stand for the file as it is.
  bool Reweigh(PictureAdmission* a, PictureFile* file);
  // What is known of an opened file's header: remembered, or read now
  // (`fresh`) and remembered.
  Known Recall(PictureFile* file, bool* fresh);
  void Remember(const FileIdentity& file, const Known& known);
  void RememberUndecodable(const FileIdentity& file);

  mutable std::mutex lock_;
  LogSink sink_;
  // Each key (a file's or a name's, with a bound) remembered as logged, by
  // how many of the refusals remembered name it; and those refusals'
  // keys, oldest first.
  std::unordered_map<std::string, int> logged_;
  std::deque<std::pair<std::string, std::string>> loggedOrder_;
  std::map<FileIdentity, Known> known_;
  std::deque<FileIdentity> knownOrder_;  // oldest first
  int decodes_ = 0;
};

// A decoded picture brought to the size a use draws it at (stretched by the
// nearest pixel, or its top-left part); a picture already that size is
// moved as it is.
void FitPicture(Image* image, PictureFit fit, int width, int height);

}  // namespace platform::image
