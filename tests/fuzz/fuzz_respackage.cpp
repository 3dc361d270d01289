// Loads a resource package from untrusted bytes.
#include <cstdint>

#include "base/OrvMemoryFile.h"
#include "gamesdk/ResMng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CResMng* global = CResMng::m_pResMng;
  {
    CResMng m;
    COrvMemoryFile file;
    if (size > 0) file.CreateOnExternBuffer(data, static_cast<ULONG>(size));
    COrvArchive ar(&file, COrvArchive::load, 4096);
    const int result = m.Serialize(ar);
    ar.Close();
    if (result != 1 && result >= 0) __builtin_trap();
    // What loaded must play without hanging: every animation stepped.
    for (SResFileGifData* g : *m.GetGifList()) {
      COrvPic pic;
      pic.GetGifData() = *g;
      pic.GetGifData().wFrameNum = static_cast<WORD>(g->listPic.size());
      pic.Play();
      for (int i = 0; i < 8; ++i) pic.FrameMove(nullptr, 16, 16);
    }
  }
  CResMng::m_pResMng = global;
  return 0;
}
