// Fixtures of the scene-tree tests: nodes that record what reaches them,
// a frame driver on the fake clock, and pictures in the library's resource
// manager.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/ERString.h"
#include "gamesdk/ControlBase.h"
#include "gamesdk/ResMng.h"
#include "tests/support/GfxScene.h"
#include "tests/support/TestSupport.h"

namespace scenetest {

// The card game the game window tests run, and two of its pictures.
constexpr WORD kCards = 2002;
constexpr DWORD kSceneFrame = 200560;   // the card games' main frame background
constexpr DWORD kStartButton = 200404;  // the card games' start button, normal

// One line per event, in the order they happened, shared by a tree.
typedef std::vector<std::string> Journal;

inline std::string MouseName(ENUM_MOUSE_TYPE type) {
  switch (type) {
    case MOUSE_LDOWN:
      return "ldown";
    case MOUSE_RDOWN:
      return "rdown";
    case MOUSE_LUP:
      return "lup";
    case MOUSE_RUP:
      return "rup";
    case MOUSE_LDBLCLK:
      return "ldbl";
    case MOUSE_MOVE:
      return "move";
    case MOUSE_ENTER:
      return "enter";
    case MOUSE_LEAVE:
      return "leave";
  }
  return "?";
}

// A control that writes down its mouse events ("name: kind from id at
// x,y flags"), renders, frame steps and the ends of its children's paths,
// then behaves as any control.
class RecordingWnd : public CControlBase {
 public:
  RecordingWnd(const char* tag, Journal* journal) : tag_(tag), journal_(journal) {}

  void OnMouseClick(DWORD id, ENUM_MOUSE_TYPE type, UINT flags, CPoint point) override {
    journal_->push_back(tag_ + ": " + MouseName(type) + " from " + std::to_string(static_cast<int>(id)) + " at " +
                        std::to_string(point.x) + "," + std::to_string(point.y) +
                        (flags != 0 ? " flags " + std::to_string(flags) : ""));
    CControlBase::OnMouseClick(id, type, flags, point);
  }
  void Render(IDirect3DDevice8* device) override {
    if (recordRender) journal_->push_back(tag_ + ": render");
    CControlBase::Render(device);
  }
  void FrameMove(IDirect3DDevice8* device, WORD elapsedMs, WORD averageMs) override {
    if (recordFrameMove) journal_->push_back(tag_ + ": frame");
    CControlBase::FrameMove(device, elapsedMs, averageMs);
  }
  void AfterChildMove(DWORD childId, DWORD value) override {
    journal_->push_back(tag_ + ": child " + std::to_string(childId) + " ended " + std::to_string(value));
    if (onChildMove) onChildMove(childId, value);
  }

  bool recordRender = false;
  bool recordFrameMove = false;
  std::function<void(DWORD, DWORD)> onChildMove;

 private:
  std::string tag_;
  Journal* journal_;
};

// Frames as the game window steps them: the fake clock moves by the frame
// time, and the tree gets the milliseconds the tick count moved and their
// average over the frames so far.
class FrameDriver {
 public:
  explicit FrameDriver(CBaseWnd& root, IDirect3DDevice8* device = nullptr)
      : root_(root), device_(device), clock_(1000), last_(GetTickCount()) {}

  void Step(DWORD frameMs, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock_.Advance(frameMs);
      const DWORD now = GetTickCount();
      const WORD elapsed = static_cast<WORD>(now - last_);
      last_ = now;
      total_ += elapsed;
      ++count_;
      root_.FrameMove(device_, elapsed, static_cast<WORD>(total_ / count_));
    }
  }

 private:
  CBaseWnd& root_;
  IDirect3DDevice8* device_;
  platform::FakeClock clock_;
  DWORD last_;
  DWORD total_ = 0;
  DWORD count_ = 0;
};

// Pictures in the library's one resource manager, from PNG files in a
// temporary folder; everything is taken out again at the end.
class PictureStore {
 public:
  explicit PictureStore(IDirect3DDevice8* device) : manager_(*CResMng::m_pResMng) {
    std::filesystem::create_directory(dir_ / "pic");
    folder_ = platform::ToSystemPath(dir_.path()) + "\\";
    manager_.SetResFileName(folder_.c_str(), "scene.res", "scene.h");
    manager_.SetPicPath("pic");
    manager_.SetDevice(device);
  }
  ~PictureStore() {
    for (DWORD id : gifs_) manager_.DelGifRes(id);
    for (DWORD id : pics_) manager_.DelPicRes(id);
    manager_.SetDevice(nullptr);
  }
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  // A one-frame animation `gifId` showing a width x height picture.
  void Add(DWORD gifId, int width, int height, const std::vector<DWORD>& pixels, LONG offsetX = 0,
           LONG offsetY = 0) {
    const DWORD picId = 100000 + gifId % 100000;
    const std::string file = "p" + std::to_string(picId) + ".png";
    platform::gfx::SavePng(dir_ / ("pic/" + file), pixels.data(), width, height, width);
    SResFilePicData pic;
    pic.dwID = picId;
    ORV_SafeStrCpy(pic.szFileName, sizeof(pic.szFileName), file.c_str());
    ASSERT_TRUE(manager_.AddPicRes(pic));
    pics_.push_back(picId);
    SResFileGifData gif;
    gif.dwID = gifId;
    ORV_SafeStrCpy(gif.szName, sizeof(gif.szName), ("g" + std::to_string(gifId)).c_str());
    gif.byPlayType = ORV_PLAY_LOOP;
    gif.fFramePerTime = 1.0f;
    SResFileGif_PicData frame;
    frame.dwPicID = picId;
    frame.rcPic = RECT{0, 0, width, height};
    frame.nOffsetX = offsetX;
    frame.nOffsetY = offsetY;
    ASSERT_TRUE(manager_.AddGif_PicRes(gif, frame));
    ASSERT_TRUE(manager_.AddGifRes(gif));
    gifs_.push_back(gifId);
  }

 private:
  CResMng& manager_;
  orvtest::TempDir dir_;
  std::string folder_;
  std::vector<DWORD> pics_, gifs_;
};

// The colour pixels of a w x h picture, each pixel made from its place.
inline std::vector<DWORD> Pattern(int width, int height) {
  std::vector<DWORD> px;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) px.push_back(0xFF000000u | static_cast<DWORD>((x * 40 + 10) & 0xFF) << 16 |
                   static_cast<DWORD>((y * 40 + 10) & 0xFF) << 8 | 0x80u);
  }
  return px;
}

}  // namespace scenetest
