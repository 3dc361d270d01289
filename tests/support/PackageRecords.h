// Records of a game package's resource manager as the tests and benchmarks
// that fill one by hand add them: a picture file and the animation that
// shows it; the folder the manager reads its pictures from; and the
// library's manager kept while they make managers of their own.
#pragma once

#include <filesystem>
#include <string>

#include "base/ERString.h"
#include "gamesdk/ResMng.h"
#include "platform/core/Path.h"

namespace orvtest {

// The library's manager, put back once the object goes. A manager clears
// the library's pointer as it is made and again as it goes: a member made
// before a manager of the test's own (or a local declared before it)
// takes the pointer first and puts it back last.
struct KeepLibraryManager {
  CResMng* saved = CResMng::m_pResMng;
  ~KeepLibraryManager() { CResMng::m_pResMng = saved; }
};

// `m` reads its pictures from the folder "pic" of `folder` (an OS path),
// made here.
inline void ReadPicturesFrom(CResMng& m, const std::string& folder) {
  std::filesystem::create_directory(folder + "/pic");
  m.SetResFileName((platform::ToSystemPath(folder) + "\\").c_str(), "x.res", "x.h");
  m.SetPicPath("pic");
}

// Picture `picID`, the file `file` of the manager's picture folder under
// the colour key `colorKey` (0 none), and animation `gifID`, one frame of
// it of `width` x `height`, looping: whether the manager took all three
// (each is asked whatever the others answered).
inline bool AddOneFrameAnimation(CResMng& m, DWORD picID, const std::string& file, DWORD gifID, int width,
                                 int height, DWORD colorKey = 0) {
  SResFilePicData pic;
  pic.dwID = picID;
  ORV_SafeStrCpy(pic.szFileName, sizeof(pic.szFileName), file.c_str());
  pic.dwColorKey = colorKey;
  const bool picture = m.AddPicRes(pic) != FALSE;
  SResFileGifData gif;
  gif.dwID = gifID;
  gif.byPlayType = ORV_PLAY_LOOP;
  gif.fFramePerTime = 1;
  SResFileGif_PicData frame;
  frame.dwPicID = picID;
  frame.rcPic = RECT{0, 0, width, height};
  const bool framed = m.AddGif_PicRes(gif, frame) != FALSE;
  const bool animation = m.AddGifRes(gif) != FALSE;
  return picture && framed && animation;
}

}  // namespace orvtest
