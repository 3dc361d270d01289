// The resource manager of the game scenes: the contents of one resource
// package (pictures, animations, sounds), the package file and its
// generated C header, picture textures loaded on first use, and animated
// pictures made from animation ids. Every node reaches the one manager
// through CResMng::m_pResMng.
//
// A package is outside input, and a small one can name one large picture
// file many times: a picture is weighed by the size its file's header
// gives before it is decoded; the pictures of one animation are kept
// within a budget of pixels, each file counted once; the textures are the
// package's (CPackageTextures): one decode of a file whatever colour keys
// its records name it under, a texture shared by every frame that shows
// it and kept once the last picture showing it is given back, until the
// room is needed, and the textures of every package of the process held
// at once within one budget of pixels (CTextureBudget). A picture past a
// bound is left out with one log line, and everything else is shown.
//
// A resource id's kind is id / 100000: 1 picture, 2 animation, 3 sound;
// 0xFFFFFFFF means none.
//
// Package file (little-endian, unpadded): the 420-byte header, then the
// picture records (136 bytes: id, file name[128], colour key), the
// animation records (id, frame count WORD, legacy total time, play mode
// BYTE, ticks per frame float, keep visible BYTE, then from animation
// version 1002 the name[128]; then the frames: picture id, source
// rectangle, frame index WORD, then from 1002 the x and y offsets) and the
// sound records (133 bytes: id, file name[128], effect flag). Text fields
// are written whole, terminated inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

#include "base/OrvArchive.h"
#include "gamesdk/OrvDXSoundMng.h"
#include "gamesdk/OrvPic.h"
#include "gamesdk/PackageTextures.h"
#include "platform/gfx/gfx.h"

#pragma pack(push, 1)
struct SResFileHeader {
  DWORD dwFileVersion;
  DWORD dwPicVersion;
  DWORD dwPicNum;
  char szPicPath[128];
  DWORD dwGifVersion;
  DWORD dwGifNum;
  DWORD dwWavVersion;
  DWORD dwWavNum;
  char szWavPath[128];
  DWORD dwVdoVersion;
  DWORD dwVdoNum;
  char szVdoPath[128];

  SResFileHeader();
};
#pragma pack(pop)
static_assert(sizeof(SResFileHeader) == 420, "package header");
static_assert(offsetof(SResFileHeader, szPicPath) == 12, "package header");
static_assert(offsetof(SResFileHeader, dwGifVersion) == 140, "package header");
static_assert(offsetof(SResFileHeader, szWavPath) == 156, "package header");
static_assert(offsetof(SResFileHeader, dwVdoVersion) == 284, "package header");
static_assert(offsetof(SResFileHeader, szVdoPath) == 292, "package header");

// Package versions: the file and its parts as this writer makes them; the
// animation block of 1002 and later carries names and frame offsets.
constexpr DWORD RES_FILE_VERSION = 1001;
constexpr DWORD RES_GIF_VERSION = 1002;

struct SResFilePicData {
  DWORD dwID = 0xFFFFFFFF;
  char szFileName[128] = {};
  DWORD dwColorKey = 0;  // ARGB made transparent on loading, 0 none
  IDirect3DTexture8* pTexture = nullptr;  // asked for by its id (GetPicTextureByID), one reference
  DWORD dwWidth = 0;                      // of the picture file
  DWORD dwHeight = 0;
  BYTE byRefused = 0;  // the file is past its bound or has no size: never loaded

  SResFilePicData() = default;
  // Copies share the texture, each with its own reference.
  SResFilePicData(const SResFilePicData& other);
  SResFilePicData& operator=(const SResFilePicData& other);
  ~SResFilePicData();
  void ReleaseTexture();
};

struct SResFileWavData {
  DWORD dwID = 0xFFFFFFFF;
  char szFileName[128] = {};
  BYTE byIsEffect = 1;  // 1 an effect played once, 0 looped music
};

struct SResFileVdoData {
  DWORD dwID = 0xFFFFFFFF;
  char szFileName[128] = {};
};

typedef std::list<SResFilePicData*> CResPicList;
typedef std::list<SResFileGifData*> CResGifList;
typedef std::list<SResFileWavData*> CResWavList;
typedef std::list<SResFileVdoData*> CResVdoList;

// Kept for callers of the original interface; nothing makes one.
class COrvFont {
 public:
  COrvFont() = default;
  virtual ~COrvFont() = default;
  RECT& GetRect() { return m_rect; }

 private:
  RECT m_rect = {0, 0, 0, 0};
};

class CResMng {
 public:
  // Package load errors (Serialize); -7 to -10 are this build's own.
  enum {
    RES_ERR_VERSION = -1,
    RES_ERR_PIC_COUNT = -2,
    RES_ERR_GIF_COUNT = -3,
    RES_ERR_WAV_COUNT = -4,
    RES_ERR_VDO_COUNT = -5,
    RES_ERR_FRAME_COUNT = -6,
    RES_ERR_SHORT = -7,      // the file ends inside a record
    RES_ERR_TEXT = -8,       // a text field without its terminator
    RES_ERR_FRAME_TIME = -9, // ticks per frame that is not a finite number
    RES_ERR_WRITE = -10,     // the package could not be written whole
  };

  // A picture is loaded only when its file's header gives sides of at most
  // kMaxPictureSide (the most the device takes); the picture files one
  // animation shows hold at most kMaxAnimationPixels together, as the
  // lobby's animated pictures do; the package's textures at most
  // kMaxPackagePixels together.
  static constexpr DWORD kMaxPictureSide = CPackageTextures::kMaxSide;
  static constexpr int64_t kMaxAnimationPixels = int64_t{1} << 24;
  static constexpr int64_t kMaxPackagePixels = CPackageTextures::kBudgetPixels;

  CResMng();
  virtual ~CResMng();
  CResMng(const CResMng&) = delete;
  CResMng& operator=(const CResMng&) = delete;

  static CResMng* m_pResMng;

  // Names and folders.
  BOOL SetResFileName(const char* folder, const char* resFileName, const char* headerFileName);
  CString GetResFileName() const { return m_strResFile; }
  CString GetDotHFileName() const { return m_strHFile; }
  CString GetResPathName() const { return m_strResPath; }
  BOOL SetPicPath(const char* path);
  BOOL SetWavPath(const char* path);
  const char* GetPicPath() const { return m_header.szPicPath; }
  const char* GetWavPath() const { return m_header.szWavPath; }
  CResPicList* GetPicList() { return &m_listPic; }
  CResGifList* GetGifList() { return &m_listGif; }
  CResWavList* GetWavList() { return &m_listWav; }
  CResVdoList* GetVdoList() { return &m_listVdo; }
  // The textures of another device are let go.
  void SetDevice(IDirect3DDevice8* device);
  IDirect3DDevice8* GetDevice() const { return m_pDevice; }

  // The package.
  BOOL Load();
  BOOL Save();
  int Serialize(COrvArchive& ar);
  BOOL SaveHFile();

  // Lookups.
  SResFilePicData* GetPicRes(DWORD id);
  SResFilePicData* GetPicResByName(CString& fileName);
  SResFileGifData* GetGifRes(DWORD id);
  SResFileGifData* Editer_GetGifRes(CString name);
  SResFileWavData* GetWavRes(DWORD id);
  SResFileWavData* GetWavResByName(CString& fileName);
  DWORD GetWavIDByName(CString& fileName);
  SResFileGif_PicData* GetGif_PicRes(SResFileGifData& gif, WORD index);
  SResFileGif_PicData* GetGif_PicRes(DWORD gifId, WORD index);
  CRect Editer_GetPicResRectByID(DWORD id);

  // A record's texture, kept with the record until ReleasePicBmpRes: the
  // package's texture of its file and colour key; none for a picture past
  // its bound or the process's texture budget.
  IDirect3DTexture8* GetPicTextureByID(SResFilePicData* pic);
  IDirect3DTexture8* GetPicTextureByID(DWORD id);
  BOOL ReleasePicBmpRes(SResFilePicData* pic);
  BOOL ReleasePicBmpRes(DWORD id);
  BOOL ReleaseAllPicBmpRes();
  // The package's textures, for a look at what they hold.
  const CPackageTextures& GetTextures() const { return m_textures; }

  // Animated pictures; the caller gives them back with ReleaseOrvPic, and
  // the textures no other picture shows stay with the package's textures
  // until it needs their room. The frames of a picture left out of an
  // animation show nothing.
  COrvPic* BuildOrvPic(DWORD gifId, BYTE sizeMode, CSize size);
  COrvPic* BuildOrvPic(SResFileGifData* gif, BYTE sizeMode, CSize size);
  COrvPic* BuildOrvPic(CString& filePath, BYTE sizeMode, CSize size, DWORD colorKey);
  BOOL ReleaseOrvPic(COrvPic*& pic);
  COrvFont* BuildOrvFont(const char* text, RECT& rect, DWORD color, BYTE type);
  BOOL ReleaseOrvFont(COrvFont*& font);
  DWORD DDColorMatch(DWORD color);

  // Editing.
  BOOL AddPicRes(SResFilePicData& pic);
  BOOL ModiPicRes(SResFilePicData& pic);
  BOOL DelPicRes(DWORD id);
  BOOL AddWavRes(SResFileWavData& wav);
  BOOL ModiWavRes(SResFileWavData& wav);
  BOOL DelWavRes(DWORD id);
  BOOL AddGifRes(SResFileGifData& gif);
  BOOL ModiGifRes(SResFileGifData& gif);
  BOOL DelGifRes(DWORD id);
  BOOL AddGif_PicRes(SResFileGifData& gif, SResFileGif_PicData& frame);
  BOOL AddGif_PicRes(DWORD gifId, SResFileGif_PicData& frame);
  BOOL DelGif_PicRes(SResFileGifData& gif, WORD index);
  BOOL DelGif_PicRes(DWORD gifId, WORD index);
  BOOL ModiGif_PicRes(SResFileGifData& gif, WORD index, SResFileGif_PicData& frame);
  BOOL ModiGif_PicRes(DWORD gifId, WORD index, SResFileGif_PicData& frame);
  BOOL Editer_BuildGifByPic(SResFileGifData& gif, DWORD picId, DWORD gifId);

  // Sound (ResMngSound.cpp): nothing plays before SoundBuild succeeded;
  // id -1 plays nothing; effects play only while the effects switch is on
  // (while it is off EffectPlay reports success).
  BOOL SoundBuild(HWND window);
  void OpenEffect(BOOL on);
  // Something told of every sound id asked to start or stop (id -1
  // excepted), whether or not the sound exists; none by default. It lets
  // a check or a trace follow what a scene plays.
  class SoundListener {
   public:
    virtual ~SoundListener() = default;
    virtual void OnSoundPlay(DWORD id) = 0;
    virtual void OnSoundStop(DWORD id) = 0;
  };
  void SetSoundListener(SoundListener* listener) { m_pSoundListener = listener; }
  OrvDXSoundItem* GetSoundItem(DWORD id);
  BOOL SoundPlay(DWORD id);
  BOOL SoundStop(DWORD id);
  BOOL IsSoundPlaying(DWORD id);
  BOOL SoundPlayByName(CString& fileName);
  BOOL EffectPlay(DWORD id);
  BOOL EffectPlayByName(CString& fileName);

 private:
  int Load(COrvArchive& ar);
  void Store(COrvArchive& ar);

  // What a picture costs before it is loaded.
  enum class PictureFit {
    kFits,     // its size is known and within its bound
    kMissing,  // its file does not open: a load fails, as it always did
    kRefused,  // past its bound or without a size, logged once for its file
  };
  // What is known of a picture file the package names, read once for its
  // name (without regard to case).
  struct FileFacts {
    std::string osPath;  // where it was looked for, mapped once
    BYTE identified = 0;  // a file stands there
    platform::image::FileIdentity identity;  // the file however it is named
    BYTE headerRead = 0;
    BYTE refused = 0;  // logged, and never loaded
    PictureFit fit = PictureFit::kMissing;
    DWORD width = 0;
    DWORD height = 0;
  };
  CString PicFilePath(const char* fileName) const;
  FileFacts& Facts(const char* fileName);
  // Refused under this name or another of its file.
  bool Refused(FileFacts& facts);
  // The records that show one texture: one file, however named, and one
  // colour key.
  std::string TextureKey(const SResFilePicData& pic, const FileFacts& facts);
  // What was read of the files goes when their folder or records change.
  void ForgetFiles();
  // The picture's size from its texture or its file's header (`facts`:
  // those of the record's file).
  PictureFit Measure(SResFilePicData* pic, FileFacts& facts, DWORD* width, DWORD* height);
  // Logged when a picture is refused: its file once for all the records
  // that name it.
  void LogRefused(SResFilePicData& pic, const char* why);
  // A new reference on the package's texture of the record's file and
  // colour key, measured at `width` x `height`. A file that decodes to
  // another size is refused, one past the process's texture budget or a
  // file's share left out; each logged once.
  CPackageTextures::Result Acquire(SResFilePicData& pic, const FileFacts& facts, DWORD width, DWORD height,
                                   IDirect3DTexture8** texture);
  // A line of the picture door's, as the package's.
  void LogDoorLine(const std::string& line);

  CString m_strResFile;
  CString m_strHFile;
  CString m_strResPath;
  SResFileHeader m_header;
  CResPicList m_listPic;
  CResGifList m_listGif;
  CResWavList m_listWav;
  CResVdoList m_listVdo;
  IDirect3DDevice8* m_pDevice = nullptr;
  OrvDXSoundMng m_SoundMng;  // shut down when the manager goes
  DWORD m_dwSoundBuilt = 0;
  DWORD m_dwEffectOn = 1;
  SoundListener* m_pSoundListener = nullptr;  // not owned
  // Animations whose pictures past the budget were logged (as many as a
  // package may hold).
  std::set<DWORD> m_setOverBudget;
  CPackageTextures m_textures;
  // Picture files by name, lower-cased; the colour keys each file (by its
  // identity) is named under, made again after the records change.
  std::map<std::string, FileFacts> m_mapFiles;
  std::string m_strPicOsFolder;  // mapped when first needed
  std::map<platform::image::FileIdentity, std::set<DWORD>> m_mapKeys;
  BYTE m_byKeysStale = 1;
  // Pictures left out for the texture budget, logged once each (file and
  // colour key); files refused, by their identity.
  std::set<std::string> m_setOverPackage;
  std::set<platform::image::FileIdentity> m_setRefusedFiles;
};

// The kind of a resource id: 1 picture, 2 animation, 3 sound.
inline DWORD GetResKind(DWORD id) { return id / 100000; }
