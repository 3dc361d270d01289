// The picture door: files known by their identity, weighed by their header
// against their use and collection, charged, decoded at the size drawn,
// and their refusals and failures logged once.
//
// [SECTION] Identities and collections
// [SECTION] Weighing
// [SECTION] Decoding
//
// Limits: see PictureDoor.h.
// Depends on: Image.h, PictureDoor.h; platform/core (Path.h,
//   RegularFile.h); stat.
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
         std::to_string(f.modifiedNs);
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
  id->device = static_cast<uint64_t>(st.st_dev);
  id->inode = static_cast<uint64_t>(st.st_ino);
  id->size = static_cast<int64_t>(st.st_size);
  id->modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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

void PictureDoor::LogOnce(const std::string& key, const std::string& line, bool quiet, PictureAdmission* a) {
  LogSink sink;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (logged_.size() >= kMaxLoggedRefusals || !logged_.insert(key).second) return;
    if (!quiet) sink = sink_;
  }
  a->line = line;
  // Outside the door's lock: the log takes locks of its own.
  if (sink) sink(line);
}

void PictureDoor::Refuse(const std::string& name, PictureVerdict verdict, const PictureUse& use,
                         const PictureCollection* collection, bool quiet, PictureAdmission* a) {
  a->verdict = verdict;
  a->charge.Release();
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
  LogOnce(source + '|' + bound + '|' + use.name, line, quiet, a);
}

PictureAdmission PictureDoor::Admit(const std::string& systemPath, const PictureUse& use,
                                    PictureCollection* collection, bool quiet) {
  PictureAdmission a;
  a.use = use;
  a.name = systemPath;
  const std::string osPath = MapPath(systemPath);
  if (!IdentifyFile(osPath, &a.file)) return a;
  a.fromFile = true;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (undecodable_.count(a.file) != 0) {
      a.verdict = PictureVerdict::kUndecodable;
      return a;
    }
  }
  PictureHead head;
  // Told by every reader, so that a file is what it is whichever use asks
  // first: a use's formats only let it in or not.
  const bool read = ReadPictureFileHead(osPath, &head, kEveryPictureFile);
  if (!read) {
    // Nothing any reader takes: never read again.
    std::lock_guard<std::mutex> hold(lock_);
    if (undecodable_.size() < kMaxUndecodable) undecodable_.insert(a.file);
  }
  return Weigh(systemPath, head, read, use, collection, quiet, std::move(a));
}

PictureAdmission PictureDoor::AdmitBytes(const uint8_t* data, size_t size, const std::string& name,
                                         const PictureUse& use, PictureCollection* collection, bool quiet) {
  PictureAdmission a;
  a.use = use;
  a.name = name;
  PictureHead head;
  const bool read = data != nullptr && ReadWholePictureHead(data, size, &head, kEveryPictureFile);
  return Weigh(name, head, read, use, collection, quiet, std::move(a));
}

PictureAdmission PictureDoor::Weigh(const std::string& name, const PictureHead& head, bool headRead,
                                    const PictureUse& use, PictureCollection* collection, bool quiet,
                                    PictureAdmission a) {
  a.head = head;
  // A GIF's screen may declare a side of 0, which nothing draws.
  if (!headRead || head.width <= 0 || head.height <= 0) {
    a.head.format = PictureFormat::kUnknown;
    Refuse(name, PictureVerdict::kUnreadable, use, collection, quiet, &a);
    return a;
  }
  if ((use.formats & FormatBit(head.format)) == 0) {
    Refuse(name, PictureVerdict::kUnreadable, use, collection, quiet, &a);
    return a;
  }
  if (use.maxSide > 0 && (head.width > use.maxSide || head.height > use.maxSide)) {
    Refuse(name, PictureVerdict::kPastSide, use, collection, quiet, &a);
    return a;
  }
  DecodedSize(head, use, &a.width, &a.height);
  // A still picture holds its own pixels. An animation holds its images
  // beside its screen where the use counts them; where it does not, its
  // reader still decodes an image, which may be larger than the screen:
  // the images together bound it.
  const int64_t own = int64_t{a.width} * a.height;
  const int64_t cost = use.countFrames ? own + head.framePixels : (FixedSize(use) ? own : std::max(own, head.framePixels));
  if (collection != nullptr) {
    const PictureCollection::Key key{a.fromFile ? SourceOf(a.file) : SourceOfBytes(name), a.width, a.height,
                                     use.variant};
    const PictureVerdict verdict = collection->Take(key, cost, &a.charge);
    if (verdict != PictureVerdict::kAdmitted) {
      Refuse(name, verdict, use, collection, quiet, &a);
      return a;
    }
  }
  a.verdict = PictureVerdict::kAdmitted;
  return a;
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

// A picture of `size` bytes read through `read` at the use's size: a BMP
// only the rows that size takes, the rest through their decoders, which
// read a piece at a time and no further than the picture needs.
bool DecodeWhole(const ByteSource& read, uint64_t size, const PictureAdmission& a, Image* out, std::string* why) {
  const PictureUse& use = a.use;
  using Reader = bool (*)(const ByteSource&, uint64_t, int, Image*, std::string*);
  Reader whole = nullptr;
  switch (a.head.format) {
    case PictureFormat::kBmp:
      return DecodeBmpRows(read, size, DecoderSide(use), FixedSize(use) ? use.fit : PictureFit::kOwnSize,
                           use.drawWidth, use.drawHeight, out, why);
    case PictureFormat::kJpeg:
      if (FixedSize(use) && use.fit == PictureFit::kScaled) {
        if (!DecodeJpegReduced(read, size, DecoderSide(use), use.drawWidth, use.drawHeight, out, why)) return false;
      } else if (!DecodeJpeg(read, size, DecoderSide(use), out, why)) {
        return false;
      }
      break;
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
      *why = "read by the drawing layer";
      return false;
  }
  if (whole != nullptr) {
    // Formats read whole, then brought to the size drawn.
    if (!whole(read, size, DecoderSide(use), out, why)) return false;
    if (out->width != a.head.width || out->height != a.head.height) {
      *why = "decoded size differs from the header";
      return false;
    }
  }
  if (FixedSize(use)) FitPicture(out, use.fit, use.drawWidth, use.drawHeight);
  return true;
}

}  // namespace

bool PictureDoor::Finish(bool ok, const std::string& why, PictureAdmission* a, Image* out, std::string* error) {
  if (ok && (out->width != a->width || out->height != a->height)) ok = false;
  if (ok) return true;
  const std::string reason = why.empty() ? "decoded size differs from the header" : why;
  if (error != nullptr) *error = reason;
  out->px.clear();
  out->width = out->height = 0;
  ReportUndecodable(a, reason);
  return false;
}

void PictureDoor::ReportUndecodable(PictureAdmission* a, const std::string& why, bool quiet) {
  const std::string& name = a->name;
  a->verdict = PictureVerdict::kUndecodable;
  a->charge.Release();
  if (a->fromFile) {
    std::lock_guard<std::mutex> hold(lock_);
    if (undecodable_.size() < kMaxUndecodable) undecodable_.insert(a->file);
  }
  const std::string source = a->fromFile ? SourceOf(a->file) : SourceOfBytes(name);
  const std::string line = why.empty() ? Format("%s无法解码，不予显示：%s", a->use.name, name.c_str())
                                       : Format("%s无法解码（%s），不予显示：%s", a->use.name, why.c_str(), name.c_str());
  LogOnce(source + "|undecodable", line, quiet, a);
}

bool PictureDoor::Decode(PictureAdmission* a, Image* out, std::string* error) {
  if (!a->Admitted() || !a->fromFile) {
    if (error != nullptr) *error = "not admitted";
    return false;
  }
  const std::string osPath = MapPath(a->name);
  FileIdentity now;
  if (!IdentifyFile(osPath, &now) || now != a->file) {
    // Another file stands there now: it was never weighed.
    if (error != nullptr) *error = "the file changed";
    a->verdict = PictureVerdict::kMissing;
    a->charge.Release();
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++decodes_;
  }
  std::string why;
  bool ok = false;
  // Read from the file a piece at a time: a large one drawn small is never
  // read whole, nor any past what its picture needs.
  uint64_t size = 0;
  RegularFileResult opened = RegularFileResult::kError;
  FILE* file = OpenRegularFile(osPath, &size, &opened);
  if (file == nullptr) {
    why = "cannot open the file";
  } else if (size > kMaxFileBytes) {
    why = "file too large for a picture";
    fclose(file);
  } else {
    ok = DecodeWhole(FileBytes(fileno(file)), size, *a, out, &why);
    fclose(file);
  }
  return Finish(ok, why, a, out, error);
}

bool PictureDoor::DecodeBytes(const uint8_t* data, size_t size, PictureAdmission* a, Image* out,
                              std::string* error) {
  if (!a->Admitted() || a->fromFile || data == nullptr) {
    if (error != nullptr) *error = "not admitted";
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++decodes_;
  }
  std::string why;
  const bool ok = DecodeWhole(MemoryBytes(data, size), size, *a, out, &why);
  return Finish(ok, why, a, out, error);
}

}  // namespace platform::image
