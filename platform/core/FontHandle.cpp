/*
 * Keeps a copy of each FontSpec in one process-wide map guarded by a mutex, keyed by an HFONT made
 * from that copy's own heap address. CreateFontHandle stores a copy, GetFontHandleSpec copies it
 * back out, and DeleteFontHandle erases and frees it. A handle is valid only between its create
 * and delete calls. PointSizeToHeight is independent of the map.
 */
#include "platform/core/FontHandle.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

struct FontStore {
  std::mutex mutex;
  std::map<HFONT, std::unique_ptr<FontSpec>> fonts;
};

FontStore& Store() {
  static FontStore* store = new FontStore;  // lives to the end of the process
  return *store;
}

}  // namespace

HFONT CreateFontHandle(const FontSpec& spec) {
  auto owned = std::make_unique<FontSpec>(spec);
  // The address of a live heap copy cannot belong to another live font, so handles are unique
  // while they exist; a deleted handle's address may come back for a later font.
  HFONT handle = reinterpret_cast<HFONT>(owned.get());
  FontStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  store.fonts[handle] = std::move(owned);
  return handle;
}

BOOL GetFontHandleSpec(HFONT font, FontSpec* spec) {
  FontStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  auto it = store.fonts.find(font);
  if (it == store.fonts.end()) return FALSE;
  if (spec != nullptr) *spec = *it->second;
  return TRUE;
}

BOOL DeleteFontHandle(HFONT font) {
  FontStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  return store.fonts.erase(font) != 0 ? TRUE : FALSE;
}

int PointSizeToHeight(int tenthsOfPoint) {
  // 720 tenths of a point per inch.
  const long long scaled = static_cast<long long>(tenthsOfPoint) * 96;
  // Rounds half away from zero: 105 gives 10080, then 10440 / 720 = 14, so -14; and -90 gives
  // -9000 / 720 = -12, so 12.
  const long long rounded = (scaled >= 0 ? scaled + 360 : scaled - 360) / 720;
  return -static_cast<int>(rounded);
}

}  // namespace platform
