// The picture door: files opened once and known by their identity, weighed
// by their header (remembered by that identity) against their use and
// collection, charged, decoded from the file weighed at the size drawn,
// and their refusals and failures logged once.
//
// [SECTION] Identities and collections
// [SECTION] Weighing
// [SECTION] Decoding
//
// Limits: see PictureDoor.h.
// Depends on: Image.h, PictureDoor.h, PictureFile.h; platform/core
//   (Path.h, RegularFile.h); stat.
#include "platform/image/PictureDoor.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/core/Path.h"
#include "platform/core/RegularFile.h"
#include "platform/image/PictureFile.h"

namespace platform::image {

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

std::string SourceOf(const FileIdentity& f) {
  return "f" + std::to_string(f.device) + ':' + std::to_string(f.inode) + ':' + std::to_string(f.size) + ':' +
         std::to_string(f.modifiedNs) + ':' + std::to_string(f.changedNs);
}

std::string SourceOfBytes(const std::string& name) { return "b" + name; }

unsigned FormatBit(PictureFormat format) {
  switch (format) {
    case PictureFormat::kBmp:
      return kBmpFiles;
    case PictureFormat::kPng:
      return kPngFiles;
    case PictureFormat::kJpeg:
      return kJpegFiles;
    case PictureFormat::kGif:
      return kGifFiles;
    case PictureFormat::kTga:
      return kTgaFiles;
    case PictureFormat::kPpm:
      return kPpmFiles;
    case PictureFormat::kDds:
      return kDdsFiles;
    case PictureFormat::kUnknown:
      break;
  }
  return 0;
}

// The side a decoder is held to: the use's, or any a file may state.
int DecoderSide(const PictureUse& use) { return use.maxSide > 0 ? use.maxSide : INT_MAX; }

bool FixedSize(const PictureUse& use) {
  return use.fit != PictureFit::kOwnSize && use.drawWidth > 0 && use.drawHeight > 0;
}

// A side drawn at 0 beside one drawn above 0 is the file's own.
void TakeOwnSide(const PictureHead& head, PictureUse* use) {
  if (use->fit == PictureFit::kOwnSize) return;
  if (use->drawWidth == 0 && use->drawHeight > 0) use->drawWidth = head.width;
  if (use->drawHeight == 0 && use->drawWidth > 0) use->drawHeight = head.height;
}

// The size a picture of `head` is decoded at for `use`.
void DecodedSize(const PictureHead& head, const PictureUse& use, int* width, int* height) {
  if (!FixedSize(use)) {
    *width = head.width;
    *height = head.height;
  } else if (use.fit == PictureFit::kScaled) {
    *width = use.drawWidth;
    *height = use.drawHeight;
  } else {
    *width = std::min(head.width, use.drawWidth);
    *height = std::min(head.height, use.drawHeight);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Identities and collections
// ---------------------------------------------------------------------------

bool IdentifyFile(const std::string& osPath, FileIdentity* id) {
  struct stat st{};
  CountFileSystemCalls(1);
  if (stat(osPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *id = IdentityOf(st);
  return true;
}

PictureCollection::PictureCollection(const char* name, int64_t budget, int64_t share)
    : name_(name), budget_(budget), share_(std::min(share, budget)) {}

int64_t PictureCollection::Spent() const {
  std::lock_guard<std::mutex> hold(lock_);
  return spent_;
}

int PictureCollection::Charges() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(held_.size());
}

PictureVerdict PictureCollection::Take(const Key& key, int64_t cost, PictureCharge* charge) {
  std::lock_guard<std::mutex> hold(lock_);
  auto at = held_.find(key);
  if (at != held_.end()) {
    // The same file at the same size: one charge for all who hold it.
    ++at->second.holders;
  } else {
    const auto file = bySource_.find(key.source);
    const int64_t fileHeld = file != bySource_.end() ? file->second : 0;
    if (fileHeld + cost > share_) return PictureVerdict::kPastShare;
    if (spent_ + cost > budget_) return PictureVerdict::kPastBudget;
    at = held_.emplace(key, Held{cost, 1}).first;
    spent_ += cost;
    bySource_[key.source] += cost;
  }
  charge->collection_ = this;
  charge->key_ = key;
  charge->pixels_ = at->second.pixels;
  return PictureVerdict::kAdmitted;
}

void PictureCollection::Give(const Key& key) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto at = held_.find(key);
  if (at == held_.end() || --at->second.holders > 0) return;
  spent_ -= at->second.pixels;
  const auto file = bySource_.find(key.source);
  if (file != bySource_.end() && (file->second -= at->second.pixels) <= 0) bySource_.erase(file);
  held_.erase(at);
}

PictureCharge& PictureCharge::operator=(PictureCharge&& o) noexcept {
  if (this != &o) {
    Release();
    collection_ = std::exchange(o.collection_, nullptr);
    key_ = std::move(o.key_);
    pixels_ = std::exchange(o.pixels_, 0);
  }
  return *this;
}

void PictureCharge::Release() {
  if (collection_ != nullptr) collection_->Give(key_);
  collection_ = nullptr;
  pixels_ = 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Weighing
// ---------------------------------------------------------------------------

PictureDoor& PictureDoor::Process() {
  // Never destroyed: pictures held by the program's statics give their
  // charges back to collections, not to the door.
  static auto* door = new PictureDoor;
  return *door;
}

void PictureDoor::SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> hold(lock_);
  sink_ = std::move(sink);
}

int PictureDoor::Decodes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return decodes_;
}

void PictureDoor::LogOnce(const std::string& source, const std::string& bound, const std::string& line, bool quiet,
                          PictureAdmission* a) {
  // Known by its file, so that one file named two ways is told once, and
  // by its name, so that a name whose file is written anew again and again
  // is told once too, not a line each time.
  std::string byFile = source + '|' + bound, byName = "n" + a->name + '|' + bound;
  LogSink sink;
  {
    std::lock_guard<std::mutex> hold(lock_);
    const bool fileTold = logged_.count(byFile) != 0, nameTold = logged_.count(byName) != 0;
    // Asked again as it was told: nothing more to remember.
    if (fileTold && nameTold) return;
    ++logged_[byFile];
    ++logged_[byName];
    loggedOrder_.emplace_back(std::move(byFile), std::move(byName));
    // The oldest refusal is forgotten first: a flood of refused files never
    // silences the next one.
    if (loggedOrder_.size() > kMaxLoggedRefusals) {
      for (const std::string* key : {&loggedOrder_.front().first, &loggedOrder_.front().second}) {
        const auto at = logged_.find(*key);
        if (--at->second == 0) logged_.erase(at);
      }
      loggedOrder_.pop_front();
    }
    if (fileTold || nameTold) return;
    if (!quiet) sink = sink_;
  }
  a->line = line;
  // Outside the door's lock: the log takes locks of its own.
  if (sink) sink(line);
}

void PictureDoor::Refuse(const std::string& name, PictureVerdict verdict, const PictureCollection* collection,
                         bool quiet, PictureAdmission* a) {
  a->verdict = verdict;
  a->charge.Release();
  a->open.reset();
  const PictureUse& use = a->use;
  // A path that would not open as any regular file has no identity: its
  // name stands for it.
  const std::string source = a->fromFile ? SourceOf(a->file) : SourceOfBytes(name);
  const int w = a->head.width, h = a->head.height;
  std::string line, bound;
  switch (verdict) {
    case PictureVerdict::kPastSide:
      line = Format("%s %d x %d 的边长超过 %d，不予显示：%s", use.name, w, h, use.maxSide, name.c_str());
      bound = Format("side %d", use.maxSide);
      break;
    case PictureVerdict::kPastShare:
      line = Format("%s %d x %d 超过%s每个文件 %lld 像素的份额，不予显示：%s", use.name, w, h, collection->Name(),
                    static_cast<long long>(collection->Share()), name.c_str());
      bound = std::string("share ") + collection->Name();
      break;
    case PictureVerdict::kPastBudget:
      line = Format("%s %d x %d 使%s合计超过 %lld 像素，不予显示：%s", use.name, w, h, collection->Name(),
                    static_cast<long long>(collection->Budget()), name.c_str());
      bound = std::string("budget ") + collection->Name();
      break;
    case PictureVerdict::kNotRegular:
      line = Format("%s的文件不是普通文件，不予显示：%s", use.name, name.c_str());
      bound = "not regular";
      break;
    case PictureVerdict::kUnreadable:
      if (a->head.format != PictureFormat::kUnknown) {
        line = Format("%s的文件不是可读取的格式，不予显示：%s", use.name, name.c_str());
        bound = std::string("format ") + std::to_string(use.formats);
      } else {
        line = Format("%s的文件头读不出图片大小，不予显示：%s", use.name, name.c_str());
        bound = "header";
      }
      break;
    default:
      return;
  }
  // Once a file and bound, whichever use meets it.
  LogOnce(source, bound, line, quiet, a);
}

void PictureDoor::Remember(const FileIdentity& file, const Known& known) {
  std::lock_guard<std::mutex> hold(lock_);
  if (known_.count(file) == 0) {
    // The file known longest is forgotten first: asked for again, it is
    // read again.
    if (known_.size() >= kMaxKnownFiles) {
      known_.erase(knownOrder_.front());
      knownOrder_.pop_front();
    }
    knownOrder_.push_back(file);
  }
  known_[file] = known;
}

void PictureDoor::RememberUndecodable(const FileIdentity& file) {
  Known known;
  {
    std::lock_guard<std::mutex> hold(lock_);
    const auto at = known_.find(file);
    if (at != known_.end()) known = at->second;
  }
  known.undecodable = true;
  Remember(file, known);
}

PictureDoor::Known PictureDoor::Recall(PictureFile* file, bool* fresh) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    const auto at = known_.find(file->Identity());
    if (at != known_.end()) {
      *fresh = false;
      return at->second;
    }
  }
  // Told by every reader, so that a file is what it is whichever use asks
  // first: a use's formats only let it in or not. A file no reader takes
  // is never read again.
  *fresh = true;
  Known known;
  known.read = file->ReadHead(&known.head, &known.stated);
  known.undecodable = !known.read;
  Remember(file->Identity(), known);
  return known;
}

PictureAdmission PictureDoor::Admit(const std::string& systemPath, const PictureUse& use,
                                    PictureCollection* collection, bool quiet) {
  PictureAdmission a;
  a.use = use;
  a.name = systemPath;
  auto file = std::make_shared<PictureFile>();
  const PictureFile::Opened opened = file->Open(MapPath(systemPath));
  if (opened == PictureFile::Opened::kMissing) return a;
  a.fromFile = file->Identified();
  a.file = file->Identity();
  if (opened == PictureFile::Opened::kNotRegular) {
    Refuse(systemPath, PictureVerdict::kNotRegular, collection, quiet, &a);
    return a;
  }
  bool fresh = false;
  const Known known = Recall(file.get(), &fresh);
  if (!fresh && known.undecodable) {
    // No reader took it, or it failed to decode, when it was asked for
    // before under this name or another.
    a.head = known.head;
    a.verdict = PictureVerdict::kUndecodable;
    return a;
  }
  a.open = std::move(file);
  return Weigh(systemPath, known.head, known.read, collection, quiet, std::move(a));
}

PictureAdmission PictureDoor::AdmitBytes(const uint8_t* data, size_t size, const std::string& name,
                                         const PictureUse& use, PictureCollection* collection, bool quiet) {
  PictureAdmission a;
  a.use = use;
  a.name = name;
  PictureHead head;
  const bool read = data != nullptr && ReadWholePictureHead(data, size, &head, kEveryPictureFile);
  return Weigh(name, head, read, collection, quiet, std::move(a));
}

bool PictureDoor::ReadHead(const std::string& osPath, PictureHead* head, bool* opened,
                           std::pair<int64_t, int64_t>* stated) {
  *head = PictureHead();
  if (stated != nullptr) *stated = {0, 0};
  PictureFile file;
  const bool regular = file.Open(osPath) == PictureFile::Opened::kRegular;
  if (opened != nullptr) *opened = regular;
  if (!regular) return false;
  bool fresh = false;
  const Known known = Recall(&file, &fresh);
  *head = known.head;
  if (stated != nullptr) *stated = known.stated;
  return known.read;
}

namespace {

// The verdict of the use alone on a header: what it is decoded at, or why
// not. No collection is charged and nothing is logged.
PictureVerdict Judge(const PictureHead& head, bool headRead, PictureAdmission* a) {
  a->head = head;
  // A GIF's screen may declare a side of 0, which nothing draws.
  if (!headRead || head.width <= 0 || head.height <= 0) {
    a->head.format = PictureFormat::kUnknown;
    return PictureVerdict::kUnreadable;
  }
  const PictureUse& use = a->use;
  if ((use.formats & FormatBit(head.format)) == 0) return PictureVerdict::kUnreadable;
  if (use.maxSide > 0 && (head.width > use.maxSide || head.height > use.maxSide)) return PictureVerdict::kPastSide;
  TakeOwnSide(head, &a->use);
  DecodedSize(head, a->use, &a->width, &a->height);
  return PictureVerdict::kAdmitted;
}

// What a picture judged admitted holds of its collection. A still
// picture holds its own pixels. An animation holds its images beside its
// screen where the use counts them; where it does not, its reader still
// decodes an image, which may be larger than the screen: the images
// together bound it.
int64_t Cost(const PictureAdmission& a) {
  const int64_t own = int64_t{a.width} * a.height;
  return a.use.countFrames ? own + a.head.framePixels : (FixedSize(a.use) ? own : std::max(own, a.head.framePixels));
}

}  // namespace

PictureAdmission PictureDoor::Weigh(const std::string& name, const PictureHead& head, bool headRead,
                                    PictureCollection* collection, bool quiet, PictureAdmission a) {
  const PictureVerdict judged = Judge(head, headRead, &a);
  if (judged != PictureVerdict::kAdmitted) {
    Refuse(name, judged, collection, quiet, &a);
    return a;
  }
  if (collection != nullptr) {
    const PictureCollection::Key key{a.fromFile ? SourceOf(a.file) : SourceOfBytes(name), a.width, a.height,
                                     a.use.variant};
    const PictureVerdict verdict = collection->Take(key, Cost(a), &a.charge);
    if (verdict != PictureVerdict::kAdmitted) {
      Refuse(name, verdict, collection, quiet, &a);
      return a;
    }
  }
  a.verdict = PictureVerdict::kAdmitted;
  return a;
}

bool PictureDoor::Reweigh(PictureAdmission* a, PictureFile* file) {
  if (!file->Refresh()) return false;
  // Read again, whatever was known of the file: what it is now is read
  // from it (a small file taken whole), and remembered.
  Known known;
  known.read = file->ReadHead(&known.head, &known.stated);
  known.undecodable = !known.read;
  Remember(file->Identity(), known);
  PictureAdmission judged;
  judged.use = a->use;
  if (Judge(known.head, known.read, &judged) != PictureVerdict::kAdmitted || judged.width != a->width ||
      judged.height != a->height || Cost(judged) > Cost(*a)) {
    return false;
  }
  a->head = judged.head;
  a->use = judged.use;
  a->file = file->Identity();
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Decoding
// ---------------------------------------------------------------------------

void FitPicture(Image* image, PictureFit fit, int width, int height) {
  if (fit == PictureFit::kOwnSize || width <= 0 || height <= 0 || image->width <= 0 || image->height <= 0) return;
  if (fit == PictureFit::kTopLeft) {
    width = std::min(width, image->width);
    height = std::min(height, image->height);
  }
  if (width == image->width && height == image->height) return;
  std::vector<uint32_t> px(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int sy = fit == PictureFit::kScaled ? static_cast<int>(int64_t{y} * image->height / height) : y;
    const uint32_t* from = image->px.data() + static_cast<size_t>(sy) * static_cast<size_t>(image->width);
    uint32_t* to = px.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      to[x] = from[fit == PictureFit::kScaled ? static_cast<int>(int64_t{x} * image->width / width) : x];
    }
  }
  image->px = std::move(px);
  image->width = width;
  image->height = height;
}

namespace {

// The side a decoder is held to: the use's, and the longest the header
// weighed declared, so that a file changed unseen since it was weighed is
// never decoded larger than what was weighed.
int DecoderSide(const PictureAdmission& a) {
  return std::min(DecoderSide(a.use), std::max(a.head.width, a.head.height));
}

// A picture of `size` bytes read through `read` at the use's size: a BMP
// only the rows that size takes, the rest through their decoders, which
// read a piece at a time and no further than the picture needs; a GIF
// gives its first image.
bool DecodeWhole(const ByteSource& read, uint64_t size, const PictureAdmission& a, Image* out, std::string* why) {
  const PictureUse& use = a.use;
  const int side = DecoderSide(a);
  using Reader = bool (*)(const ByteSource&, uint64_t, int, Image*, std::string*);
  Reader whole = nullptr;
  switch (a.head.format) {
    case PictureFormat::kBmp:
      return DecodeBmpRows(read, size, side, FixedSize(use) ? use.fit : PictureFit::kOwnSize, use.drawWidth,
                           use.drawHeight, out, why);
    case PictureFormat::kJpeg:
      if (FixedSize(use) && use.fit == PictureFit::kScaled) {
        if (!DecodeJpegReduced(read, size, side, use.drawWidth, use.drawHeight, out, why)) return false;
      } else if (!DecodeJpeg(read, size, side, out, why)) {
        return false;
      }
      break;
    case PictureFormat::kGif: {
      GifPicture gif;
      if (!DecodeGif(read, size, &gif, why, 1, a.head.framePixels)) return false;
      *out = std::move(gif.frames[0].image);
      break;
    }
    case PictureFormat::kPng:
      whole = DecodePng;
      break;
    case PictureFormat::kTga:
      whole = DecodeTga;
      break;
    case PictureFormat::kPpm:
      whole = DecodePpm;
      break;
    case PictureFormat::kDds:
      whole = DecodeDds;
      break;
    default:
      *why = "not a picture format";
      return false;
  }
  if (whole != nullptr) {
    // Formats read whole, then brought to the size drawn.
    if (!whole(read, size, side, out, why)) return false;
    if (out->width != a.head.width || out->height != a.head.height) {
      *why = "decoded size differs from the header";
      return false;
    }
  }
  if (FixedSize(use)) FitPicture(out, use.fit, use.drawWidth, use.drawHeight);
  return true;
}

// The one place a picture's bytes meet its decoder: `size` bytes through
// `read`, or at `memory` when they are all there already.
bool DecodeFrom(const ByteSource& read, uint64_t size, const uint8_t* memory, const PictureAdmission& a, Image* out,
                std::string* why) {
  if (size > kMaxFileBytes) {
    *why = "file too large for a picture";
    return false;
  }
  return DecodeWhole(memory != nullptr ? MemoryBytes(memory, static_cast<size_t>(size)) : read, size, a, out, why);
}

// The same for a GIF's images at their own size, none past the pixels its
// header's walk counted.
bool DecodeFramesFrom(const ByteSource& read, uint64_t size, const uint8_t* memory, const PictureAdmission& a,
                      int maxFrames, int64_t maxPixels, GifPicture* out, std::string* why) {
  if (a.head.format != PictureFormat::kGif) {
    *why = "not an animation";
    return false;
  }
  if (size > kMaxFileBytes) {
    *why = "file too large for a picture";
    return false;
  }
  return DecodeGif(memory != nullptr ? MemoryBytes(memory, static_cast<size_t>(size)) : read, size, out, why,
                   std::max(maxFrames, 1), std::min(maxPixels, a.head.framePixels));
}

// Whether a decoded picture is what the header was weighed for: the size
// admitted, or for a GIF its first image, which the header counted among
// its images.
bool AsWeighed(const PictureAdmission& a, const Image& out) {
  if (a.head.format == PictureFormat::kGif) {
    const int64_t pixels = int64_t{out.width} * out.height;
    return out.width > 0 && out.height > 0 && pixels <= std::max(int64_t{a.width} * a.height, a.head.framePixels);
  }
  return out.width == a.width && out.height == a.height;
}

// Whether a GIF's images are what its header's walk counted: its screen,
// no more images and no more pixels.
bool AsWeighed(const PictureAdmission& a, const GifPicture& out) {
  int64_t pixels = 0;
  for (const GifFrame& frame : out.frames) pixels += int64_t{frame.image.width} * frame.image.height;
  return !out.frames.empty() && out.width == a.head.width && out.height == a.head.height &&
         static_cast<int64_t>(out.frames.size()) <= a.head.frames && pixels <= a.head.framePixels;
}

void Clear(Image* out) {
  out->px.clear();
  out->width = out->height = 0;
}

void Clear(GifPicture* out) {
  out->frames.clear();
  out->width = out->height = 0;
}

// An admitted file whose picture changed since it was weighed: not read
// as that, and nothing held against it; asked for again, it is weighed as
// the file it is now.
template <typename Picture>
bool Changed(PictureAdmission* a, Picture* out, std::string* error) {
  if (error != nullptr) *error = "the file changed";
  Clear(out);
  a->verdict = PictureVerdict::kMissing;
  a->charge.Release();
  a->open.reset();
  return false;
}

bool NotAdmitted(std::string* error) {
  if (error != nullptr) *error = "not admitted";
  return false;
}

}  // namespace

template <typename Picture>
bool PictureDoor::Finish(bool ok, const std::string& why, PictureAdmission* a, Picture* out, std::string* error,
                         bool quiet) {
  a->open.reset();
  if (ok && AsWeighed(*a, *out)) return true;
  const std::string reason = ok || why.empty() ? "decoded size differs from the header" : why;
  if (error != nullptr) *error = reason;
  Clear(out);
  ReportUndecodable(a, reason, quiet);
  return false;
}

void PictureDoor::ReportUndecodable(PictureAdmission* a, const std::string& why, bool quiet) {
  const std::string& name = a->name;
  a->verdict = PictureVerdict::kUndecodable;
  a->charge.Release();
  a->open.reset();
  if (a->fromFile) RememberUndecodable(a->file);
  const std::string source = a->fromFile ? SourceOf(a->file) : SourceOfBytes(name);
  const std::string line = why.empty() ? Format("%s无法解码，不予显示：%s", a->use.name, name.c_str())
                                       : Format("%s无法解码（%s），不予显示：%s", a->use.name, why.c_str(), name.c_str());
  LogOnce(source, "undecodable", line, quiet, a);
}

template <typename Picture, typename Decoder>
bool PictureDoor::DecodeFile(PictureAdmission* a, Picture* out, std::string* error, bool quiet,
                             const Decoder& decode) {
  if (!a->Admitted() || !a->fromFile || a->open == nullptr) {
    Clear(out);
    return NotAdmitted(error);
  }
  const std::shared_ptr<PictureFile> file = a->open;
  for (int weighings = 0;; ++weighings) {
    // A file whose identity changed since it was weighed is weighed again
    // as it is now: a chmod, a link made or removed and a rename change
    // the inode's change time and no pixel. What the weighing admits at
    // the size charged is read as it was weighed; a few times at most,
    // for a file written to all the while.
    if (weighings > 0 && (weighings > kWeighingsAfterAChange || !Reweigh(a, file.get()))) {
      return Changed(a, out, error);
    }
    // A small file is read whole, once, whatever its format.
    if ((weighings == 0 && !file->Unchanged()) || !file->HoldIfSmall()) continue;
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++decodes_;
    }
    std::string why;
    const bool ok = decode(file->Source(), file->Size(), file->Memory(), &why);
    // A file changed while it was read is not to blame for what came of
    // it: weighed again.
    if (!(ok && AsWeighed(*a, *out)) && !file->Unchanged()) {
      Clear(out);
      continue;
    }
    return Finish(ok, why, a, out, error, quiet);
  }
}

bool PictureDoor::Decode(PictureAdmission* a, Image* out, std::string* error, bool quiet) {
  return DecodeFile(a, out, error, quiet,
                    [&](const ByteSource& read, uint64_t size, const uint8_t* memory, std::string* why) {
                      return DecodeFrom(read, size, memory, *a, out, why);
                    });
}

bool PictureDoor::DecodeFrames(PictureAdmission* a, GifPicture* out, int maxFrames, int64_t maxPixels,
                               std::string* error, bool quiet) {
  if (a->head.format != PictureFormat::kGif) {
    // A still picture is Decode's; nothing is read or held against it.
    Clear(out);
    if (error != nullptr) *error = "not an animation";
    return false;
  }
  return DecodeFile(a, out, error, quiet,
                    [&](const ByteSource& read, uint64_t size, const uint8_t* memory, std::string* why) {
                      return DecodeFramesFrom(read, size, memory, *a, maxFrames, maxPixels, out, why);
                    });
}

bool PictureDoor::DecodeBytes(const uint8_t* data, size_t size, PictureAdmission* a, Image* out,
                              std::string* error) {
  if (!a->Admitted() || a->fromFile || data == nullptr) return NotAdmitted(error);
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++decodes_;
  }
  std::string why;
  const bool ok = DecodeFrom(MemoryBytes(data, size), size, data, *a, out, &why);
  return Finish(ok, why, a, out, error, false);
}

namespace {

// Bytes weighed by their header for `use` alone, then decoded by
// `decode`: why not, or empty.
template <typename Picture, typename Decoder>
std::string Loose(const uint8_t* data, size_t size, const PictureUse& use, Picture* out, PictureHead* head,
                  const Decoder& decode) {
  PictureAdmission a;
  a.use = use;
  PictureHead read;
  const bool sides = data != nullptr && ReadWholePictureHead(data, size, &read, use.formats);
  const PictureVerdict judged = Judge(read, sides, &a);
  if (head != nullptr) *head = a.head;
  std::string why;
  if (judged == PictureVerdict::kPastSide) {
    why = "picture too large for its use";
  } else if (judged != PictureVerdict::kAdmitted) {
    why = a.head.format == PictureFormat::kUnknown ? "no picture size in the header" : "not a format the use reads";
  } else if (decode(a, &why)) {
    if (AsWeighed(a, *out)) return std::string();
    why = "decoded size differs from the header";
  }
  Clear(out);
  return why.empty() ? "undecodable" : why;
}

}  // namespace

bool PictureDoor::DecodeLoose(const uint8_t* data, size_t size, const PictureUse& use, Image* out, PictureHead* head,
                              std::string* error) {
  const std::string why = Loose(data, size, use, out, head, [&](const PictureAdmission& a, std::string* w) {
    return DecodeFrom(MemoryBytes(data, size), size, data, a, out, w);
  });
  if (error != nullptr && !why.empty()) *error = why;
  return why.empty();
}

bool PictureDoor::DecodeLooseFrames(const uint8_t* data, size_t size, const PictureUse& use, GifPicture* out,
                                    int maxFrames, int64_t maxPixels, PictureHead* head, std::string* error) {
  const std::string why = Loose(data, size, use, out, head, [&](const PictureAdmission& a, std::string* w) {
    return DecodeFramesFrom(MemoryBytes(data, size), size, data, a, maxFrames, maxPixels, out, w);
  });
  if (error != nullptr && !why.empty()) *error = why;
  return why.empty();
}

}  // namespace platform::image
