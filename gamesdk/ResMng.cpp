// [SECTION] Records
// [SECTION] Names, folders and lookups
// [SECTION] The package file
// [SECTION] The generated header
// [SECTION] Textures and animated pictures
// [SECTION] Editing
#include "gamesdk/ResMng.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "base/ERString.h"
#include "base/OrvFile.h"
#include "base/ErrorLogSystem.h"
#include "gamesdk/PictureSize.h"
#include "platform/core/Gbk.h"
#include "platform/core/Path.h"

namespace {

// The source file name every log entry below names.
const char kResMngFile[] = ".\\ResMng";
// Source lines the log has always named for these messages.
constexpr int kLineSave = 341;
constexpr int kLineLoad = 373;
constexpr int kLinePicLoad = 1264;
constexpr int kLinePicMissing = 1270;
constexpr int kLineFileLoad = 1332;

// Counts above these make a package invalid.
constexpr DWORD kMaxRecords = 10000;
// BuildOrvPic also refuses an animation copied with more frames than this, so a frame count always
// fits the WORD wFrameNum.
constexpr WORD kMaxFrames = 1000;

// Legacy play modes are below this; their ticks per frame are made by Init.
constexpr BYTE kLegacyModes = 20;

// True when the 128-byte field holds a NUL anywhere, so reading it as a C string stays inside the
// array; it only takes arrays of exactly 128 chars.
bool Terminated(const char (&text)[128]) { return std::memchr(text, '\0', sizeof(text)) != nullptr; }

// The lists own their elements: each is deleted, then the list is emptied so no dangling pointer
// stays behind.
template <typename T>
void DeleteAll(std::list<T*>& list) {
  for (T* p : list) delete p;
  list.clear();
}

}  // namespace

// [SECTION] Records

SResFileHeader::SResFileHeader() {
  // Zeroes every count and path text, then sets each version to 0xFFFFFFFF.
  std::memset(this, 0, sizeof(*this));
  dwFileVersion = dwPicVersion = dwGifVersion = dwWavVersion = dwVdoVersion = 0xFFFFFFFF;
}

// The copy shares the texture and its size, taking a reference of its own so each record releases
// exactly the one it holds.
SResFilePicData::SResFilePicData(const SResFilePicData& other)
    : dwID(other.dwID),
      dwColorKey(other.dwColorKey),
      dwWidth(other.dwWidth),
      dwHeight(other.dwHeight),
      byRefused(other.byRefused) {
  std::memcpy(szFileName, other.szFileName, sizeof(szFileName));
  pTexture = other.pTexture;
  if (pTexture != nullptr) pTexture->AddRef();
}

SResFilePicData& SResFilePicData::operator=(const SResFilePicData& other) {
  if (this == &other) return *this;
  // The reference is taken before ReleaseTexture, so assigning a record that shares this texture
  // cannot drop its last reference before it is held again.
  if (other.pTexture != nullptr) other.pTexture->AddRef();
  ReleaseTexture();
  dwID = other.dwID;
  std::memcpy(szFileName, other.szFileName, sizeof(szFileName));
  dwColorKey = other.dwColorKey;
  pTexture = other.pTexture;
  dwWidth = other.dwWidth;
  dwHeight = other.dwHeight;
  byRefused = other.byRefused;
  return *this;
}

SResFilePicData::~SResFilePicData() { ReleaseTexture(); }

// Clearing the size too means a record without a texture reports 0 x 0, and the next
// GetPicTextureByID measures the file again.
void SResFilePicData::ReleaseTexture() {
  if (pTexture != nullptr) pTexture->Release();
  pTexture = nullptr;
  dwWidth = dwHeight = 0;
}

// [SECTION] Names, folders and lookups

CResMng* CResMng::m_pResMng = nullptr;

// The library's one manager, alive from load to unload.
static CResMng g_theResMng;

// The first manager built becomes m_pResMng; a second one built while it is set clears it to NULL
// (NULL to this, then this to NULL).
CResMng::CResMng() { m_pResMng = m_pResMng == nullptr ? this : nullptr; }

CResMng::~CResMng() {
  // Cleared whichever manager is destroyed, before the records are deleted.
  m_pResMng = nullptr;
  DeleteAll(m_listPic);
  DeleteAll(m_listGif);
  DeleteAll(m_listWav);
  DeleteAll(m_listVdo);
}

BOOL CResMng::SetResFileName(const char* folder, const char* resFileName, const char* headerFileName) {
  // All three must be given; a folder is joined to the names by plain concatenation, so it must
  // end in its separator.
  if (folder == nullptr || resFileName == nullptr || headerFileName == nullptr) return FALSE;
  m_strResPath = folder;
  m_strResFile = resFileName;
  m_strHFile = headerFileName;
  // Cached file facts rest on the folder, so they are dropped.
  ForgetFiles();
  return TRUE;
}

BOOL CResMng::SetPicPath(const char* path) {
  if (path == nullptr) return FALSE;
  // Copied bounded by the field's size; the picture files now lie elsewhere, so their cached facts
  // go.
  ORV_SafeStrCpy(m_header.szPicPath, sizeof(m_header.szPicPath), path);
  ForgetFiles();
  return TRUE;
}

BOOL CResMng::SetWavPath(const char* path) {
  if (path == nullptr) return FALSE;
  // Unlike SetPicPath, nothing is forgotten: the cached facts are of picture files only.
  ORV_SafeStrCpy(m_header.szWavPath, sizeof(m_header.szWavPath), path);
  return TRUE;
}

SResFilePicData* CResMng::GetPicRes(DWORD id) {
  // Linear search; the first record with the id wins, NULL when none has it.
  for (SResFilePicData* p : m_listPic) {
    if (p->dwID == id) return p;
  }
  return nullptr;
}

SResFilePicData* CResMng::GetPicResByName(CString& fileName) {
  for (SResFilePicData* p : m_listPic) {
    // Case is ignored, but neither name is trimmed here.
    if (fileName.CompareNoCase(p->szFileName) == 0) return p;
  }
  return nullptr;
}

SResFileGifData* CResMng::GetGifRes(DWORD id) {
  // 0xFFFFFFFF stands for no animation and finds nothing without a search.
  if (id == 0xFFFFFFFF) return nullptr;
  for (SResFileGifData* g : m_listGif) {
    if (g->dwID == id) return g;
  }
  return nullptr;
}

SResFileGifData* CResMng::Editer_GetGifRes(CString name) {
  // Taken by value, so trimming leaves the caller's string alone; an empty name matches no record,
  // and both sides are trimmed before comparing without case.
  name.Trim();
  if (name.IsEmpty()) return nullptr;
  for (SResFileGifData* g : m_listGif) {
    CString other(g->szName);
    if (name.CompareNoCase(other.Trim()) == 0) return g;
  }
  return nullptr;
}

SResFileWavData* CResMng::GetWavRes(DWORD id) {
  for (SResFileWavData* w : m_listWav) {
    if (w->dwID == id) return w;
  }
  return nullptr;
}

SResFileWavData* CResMng::GetWavResByName(CString& fileName) {
  for (SResFileWavData* w : m_listWav) {
    if (fileName.CompareNoCase(w->szFileName) == 0) return w;
  }
  return nullptr;
}

DWORD CResMng::GetWavIDByName(CString& fileName) {
  // Trims the caller's own string in place; 0xFFFFFFFF when no sound has the name.
  fileName.Trim();
  SResFileWavData* w = GetWavResByName(fileName);
  return w != nullptr ? w->dwID : 0xFFFFFFFF;
}

SResFileGif_PicData* CResMng::GetGif_PicRes(SResFileGifData& gif, WORD index) {
  // Looks frames up by their wIndex, not by their position in the list.
  for (SResFileGif_PicData& f : gif.listPic) {
    if (f.wIndex == index) return &f;
  }
  return nullptr;
}

SResFileGif_PicData* CResMng::GetGif_PicRes(DWORD gifId, WORD index) {
  SResFileGifData* gif = GetGifRes(gifId);
  return gif != nullptr ? GetGif_PicRes(*gif, index) : nullptr;
}

CRect CResMng::Editer_GetPicResRectByID(DWORD id) {
  SResFilePicData* pic = GetPicRes(id);
  // dwWidth and dwHeight are only set once a texture is held, so the texture is made here to learn
  // the size; an empty rect when the record is missing or no texture can be made, such as with no
  // device or a refused file.
  if (pic == nullptr || GetPicTextureByID(pic) == nullptr) return CRect();
  return CRect(0, 0, static_cast<int>(pic->dwWidth), static_cast<int>(pic->dwHeight));
}

// [SECTION] The package file

BOOL CResMng::Load() {
  // Both the folder and the package name are needed.
  if (m_strResFile.IsEmpty() || m_strResPath.IsEmpty()) return FALSE;
  COrvFile file;
  if (FAILED(file.Open(m_strResPath + m_strResFile, COrvFile::modeRead))) return FALSE;
  int result = 0;
  {
    // The archive lives in its own scope so it is closed and gone before the file is.
    COrvArchive ar(&file, COrvArchive::load, 4096);
    result = Serialize(ar);
    ar.Close();
  }
  file.Close();
  // Serialize reports failure as a negative code, logged with it.
  if (result < 0) {
    OutputError(kLogError, kResMngFile, kLineLoad, "CResMng::Load错误，错误码<%d>", result);
    return FALSE;
  }
  return TRUE;
}

BOOL CResMng::Save() {
  if (m_strResFile.IsEmpty() || m_strResPath.IsEmpty()) return FALSE;
  // Written beside the package and put in its place only when whole, so a
  // failed write never costs the package that was there.
  const CString target = m_strResPath + m_strResFile;
  const CString temporary = target + ".tmp";
  COrvFile file;
  if (FAILED(file.Open(temporary, COrvFile::modeWrite))) return FALSE;
  ULONGLONG written = 0;
  {
    COrvArchive ar(&file, COrvArchive::store, 4096);
    Store(ar);
    ar.Close();
  }
  // Taken after the archive is closed, so the position counts every byte it wrote.
  written = file.GetPosition();
  file.Close();
  // Whole only when something was written, the file on disk is exactly that long, and renaming it
  // over the package succeeded; any failure removes the temporary file.
  const bool whole = written > 0 && ORV_GetFileLength(temporary) == written &&
                     std::rename(platform::MapPath(temporary.str()).c_str(), platform::MapPath(target.str()).c_str()) == 0;
  if (!whole) {
    std::remove(platform::MapPath(temporary.str()).c_str());
    OutputError(kLogError, kResMngFile, kLineSave, "CResMng::Save错误，错误码<%d>", RES_ERR_WRITE);
    return FALSE;
  }
  return TRUE;
}

// Storing cannot fail and returns 1; loading returns Load's code.
int CResMng::Serialize(COrvArchive& ar) {
  if (ar.IsStoring()) {
    Store(ar);
    return 1;
  }
  return Load(ar);
}

void CResMng::Store(COrvArchive& ar) {
  // The field order must match Load field for field; RES_FILE_VERSION is written both as the
  // file's and as the pictures' version, and the sounds and videos carry it too.
  ar << RES_FILE_VERSION << RES_FILE_VERSION << static_cast<DWORD>(m_listPic.size());
  ar.Write(m_header.szPicPath, sizeof(m_header.szPicPath));
  // Animations are always written in the RES_GIF_VERSION layout, names and frame offsets included,
  // so an older package is saved in the newer form.
  ar << RES_GIF_VERSION << static_cast<DWORD>(m_listGif.size());
  ar << RES_FILE_VERSION << static_cast<DWORD>(m_listWav.size());
  ar.Write(m_header.szWavPath, sizeof(m_header.szWavPath));
  ar << RES_FILE_VERSION << static_cast<DWORD>(m_listVdo.size());
  ar.Write(m_header.szVdoPath, sizeof(m_header.szVdoPath));
  for (const SResFilePicData* p : m_listPic) {
    ar << p->dwID;
    ar.Write(p->szFileName, sizeof(p->szFileName));
    ar << p->dwColorKey;
  }
  for (SResFileGifData* g : m_listGif) {
    // Refreshed from the list, since editing listPic does not update it, so the count read back
    // matches the frames written.
    g->wFrameNum = static_cast<WORD>(g->listPic.size());
    ar << g->dwID << g->wFrameNum << g->dwTotalTime << g->byPlayType << g->fFramePerTime << g->byKeepShow;
    ar.Write(g->szName, sizeof(g->szName));
    for (const SResFileGif_PicData& f : g->listPic) {
      // Eight fields per frame, in the order Load reads them.
      ar << f.dwPicID << f.rcPic.left << f.rcPic.top << f.rcPic.right << f.rcPic.bottom << f.wIndex << f.nOffsetX
         << f.nOffsetY;
    }
  }
  for (const SResFileWavData* w : m_listWav) {
    ar << w->dwID;
    ar.Write(w->szFileName, sizeof(w->szFileName));
    ar << w->byIsEffect;
  }
}

int CResMng::Load(COrvArchive& ar) {
  // The header is read into a local and becomes m_header only after every count and text passes,
  // so a bad header leaves the manager's header as it was.
  SResFileHeader h;
  ar >> h.dwFileVersion >> h.dwPicVersion >> h.dwPicNum;
  ar.Read(h.szPicPath, sizeof(h.szPicPath));
  ar >> h.dwGifVersion >> h.dwGifNum >> h.dwWavVersion >> h.dwWavNum;
  ar.Read(h.szWavPath, sizeof(h.szWavPath));
  ar >> h.dwVdoVersion >> h.dwVdoNum;
  ar.Read(h.szVdoPath, sizeof(h.szVdoPath));
  // One check covers a short read anywhere in the header.
  if (ar.IsShort()) return RES_ERR_SHORT;
  if (h.dwFileVersion != RES_FILE_VERSION) return RES_ERR_VERSION;
  if (h.dwPicNum > kMaxRecords) return RES_ERR_PIC_COUNT;
  if (h.dwGifNum > kMaxRecords) return RES_ERR_GIF_COUNT;
  if (h.dwWavNum > kMaxRecords) return RES_ERR_WAV_COUNT;
  if (h.dwVdoNum > kMaxRecords) return RES_ERR_VDO_COUNT;
  // Each path must end within its array.
  if (!Terminated(h.szPicPath) || !Terminated(h.szWavPath) || !Terminated(h.szVdoPath)) return RES_ERR_TEXT;
  m_header = h;
  // The picture path may have changed, so the cached file facts go.
  ForgetFiles();

  for (DWORD i = 0; i < h.dwPicNum; ++i) {
    auto* p = new SResFilePicData;
    ar >> p->dwID;
    ar.Read(p->szFileName, sizeof(p->szFileName));
    ar >> p->dwColorKey;
    // A short read is reported before an unterminated name; the half-read record is deleted, not
    // kept.
    const int error = ar.IsShort() ? RES_ERR_SHORT : (!Terminated(p->szFileName) ? RES_ERR_TEXT : 0);
    if (error != 0) {
      delete p;
      return error;
    }
    m_listPic.push_back(p);
  }
  // Only RES_GIF_VERSION and later carry each animation's name and each frame's offsets; older
  // records are read without them.
  const bool named = h.dwGifVersion >= RES_GIF_VERSION;
  for (DWORD i = 0; i < h.dwGifNum; ++i) {
    auto* g = new SResFileGifData;
    ar >> g->dwID >> g->wFrameNum >> g->dwTotalTime >> g->byPlayType >> g->fFramePerTime >> g->byKeepShow;
    if (named) ar.Read(g->szName, sizeof(g->szName));
    int error = 0;
    if (ar.IsShort()) {
      error = RES_ERR_SHORT;
    } else if (g->wFrameNum > kMaxFrames) {
      error = RES_ERR_FRAME_COUNT;
    } else if (!Terminated(g->szName)) {
      error = RES_ERR_TEXT;
    } else if (g->byPlayType >= kLegacyModes && !std::isfinite(g->fFramePerTime)) {
      error = RES_ERR_FRAME_TIME;
    }
    // Stops at the first error; a frame joins the list only when read whole.
    for (WORD k = 0; error == 0 && k < g->wFrameNum; ++k) {
      SResFileGif_PicData f;
      ar >> f.dwPicID >> f.rcPic.left >> f.rcPic.top >> f.rcPic.right >> f.rcPic.bottom >> f.wIndex;
      if (named) ar >> f.nOffsetX >> f.nOffsetY;
      if (ar.IsShort()) error = RES_ERR_SHORT;
      if (error == 0) g->listPic.push_back(f);
    }
    // The failed animation is deleted with the frames read so far.
    if (error != 0) {
      delete g;
      return error;
    }
    m_listGif.push_back(g);
  }
  for (DWORD i = 0; i < h.dwWavNum; ++i) {
    auto* w = new SResFileWavData;
    ar >> w->dwID;
    ar.Read(w->szFileName, sizeof(w->szFileName));
    ar >> w->byIsEffect;
    const int error = ar.IsShort() ? RES_ERR_SHORT : (!Terminated(w->szFileName) ? RES_ERR_TEXT : 0);
    if (error != 0) {
      delete w;
      return error;
    }
    m_listWav.push_back(w);
  }
  return 1;
}

// [SECTION] The generated header

namespace {

// A macro name from a file name: upper-cased, trimmed, cut before its last
// "." and with every other "." made "_".
CString MacroNameOfFile(const char* fileName) {
  // Example: " bg.main.png " becomes "BG.MAIN.PNG", then "BG.MAIN", then "BG_MAIN"; a name without
  // a dot is kept whole, and ".png" gives an empty name.
  CString name(fileName);
  name.MakeUpper();
  name.Trim();
  const int dot = name.ReverseFind('.');
  if (dot >= 0) name = name.Left(dot);
  name.Replace('.', '_');
  return name;
}

}  // namespace

BOOL CResMng::SaveHFile() {
  if (m_strHFile.IsEmpty() || m_strResPath.IsEmpty()) return FALSE;
  // The macro prefix is the header file's first four letters upper-cased, so "pokr_res.h" gives
  // POKR; a shorter name gives a shorter prefix.
  CString prefix = m_strHFile.Left(4);
  prefix.MakeUpper();
  // A line of 70 slashes.
  const CString slashes('/', 70);
  CString text;
  // Every line ends in CR LF; the whole text is built before the file is opened, so nothing is
  // written when opening fails.
  auto line = [&text](const CString& s) { text += s + "\r\n"; };
  CString formatted;
  line(slashes + "\t");
  line("//");
  formatted.Format("//\t Name:           %s", m_strHFile.GetString());
  line(formatted);
  line("//   Description:    这个头文件是资源编辑器自动生成的，请不要手动修改！");
  line("//");
  line("//   Author:         杜玛罗工作室");
  line("//   Date:           2006.6");
  line("//   注意:           文件名的前4个字母要作为宏的前缀，请保持不要重复！长度大于4个字符！");
  line("//");
  line(slashes);
  line("");
  line("#pragma once");
  line("");
  // An entry that cannot give a macro leaves a comment line in its place.
  auto ignored = [&](DWORD id) {
    formatted.Format("//ID(%d)不能生成宏，被忽略！", static_cast<int>(id));
    line(formatted);
  };
  line("//下面是动画部分的ID");
  for (const SResFileGifData* g : m_listGif) {
    CString name(g->szName);
    name.MakeUpper();
    name.Trim();
    // An animation gets a macro only when it has frames, its first frame's picture is in the
    // package and its trimmed name is not empty; the name is used as it stands, dots included.
    if (!g->listPic.empty() && GetPicRes(g->listPic.front().dwPicID) != nullptr && !name.IsEmpty()) {
      formatted.Format("#define %s_RES_GIF_ID_%s %d", prefix.GetString(), name.GetString(), static_cast<int>(g->dwID));
      line(formatted);
    } else {
      ignored(g->dwID);
    }
  }
  line("//下面是声音部分的ID");
  for (const SResFileWavData* w : m_listWav) {
    const CString name = MacroNameOfFile(w->szFileName);
    if (name.IsEmpty()) {
      ignored(w->dwID);
      continue;
    }
    formatted.Format("#define %s_RES_WAV_ID_%s %d", prefix.GetString(), name.GetString(), static_cast<int>(w->dwID));
    line(formatted);
  }
  line("//下面是图片部分的ID，这些ID在游戏中尽量不用，尽量使用动画ID");
  for (const SResFilePicData* p : m_listPic) {
    const CString name = MacroNameOfFile(p->szFileName);
    if (name.IsEmpty()) {
      ignored(p->dwID);
      continue;
    }
    formatted.Format("#define %s_RES_PIC_ID_%s %d", prefix.GetString(), name.GetString(), static_cast<int>(p->dwID));
    line(formatted);
  }
  COrvFile file;
  // Written beside the package, straight over any header there.
  if (FAILED(file.Open(m_strResPath + m_strHFile, COrvFile::modeWrite))) return FALSE;
  file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
  // Whole only when the position equals the text's length; the file is closed either way.
  const bool whole = file.GetPosition() == static_cast<ULONGLONG>(text.GetLength());
  file.Close();
  return whole ? TRUE : FALSE;
}

// [SECTION] Textures and animated pictures

void CResMng::SetDevice(IDirect3DDevice8* device) {
  // The texture store gets the same device; with none, GetPicTextureByID only returns textures
  // already held, and BuildOrvPic returns NULL.
  m_pDevice = device;
  m_textures.SetDevice(device);
}

CString CResMng::PicFilePath(const char* fileName) const {
  CString path;
  // Folder, picture path, a backslash and the name; with an empty name it is the picture folder
  // with its trailing backslash, as Facts maps it.
  path.Format("%s%s\\%s", m_strResPath.GetString(), m_header.szPicPath, fileName);
  return path;
}

namespace {

// Lower-cased in GBK, so names differing only in case give one key; an empty name gives an empty
// key.
std::string LowerName(const char* fileName) {
  std::string name(fileName);
  platform::GbkMakeLower(&name[0]);
  return name;
}

}  // namespace

void CResMng::ForgetFiles() {
  // The mapped folder is dropped too, so the next Facts maps it again; the colour-key map is built
  // from these facts and is marked for rebuilding.
  m_mapFiles.clear();
  m_strPicOsFolder.clear();
  m_byKeysStale = 1;
}

CResMng::FileFacts& CResMng::Facts(const char* fileName) {
  // Facts are cached by the lower-cased name, so every spelling of one name shares one entry, its
  // header read and refusal included.
  const std::string name = LowerName(fileName);
  auto known = m_mapFiles.find(name);
  if (known != m_mapFiles.end()) return known->second;
  // The folder mapped once and the name as it stands; the name looked up
  // without regard to case only where no file stands there.
  if (m_strPicOsFolder.empty()) m_strPicOsFolder = platform::MapPath(PicFilePath("").str());
  FileFacts facts;
  // '\\' is never part of a character in UTF-8.
  facts.osPath = m_strPicOsFolder + platform::GbkToUtf8(fileName);
  // Only the part after the folder has its backslashes made '/'; "sub\a.png" becomes the folder
  // followed by "sub/a.png".
  std::replace(facts.osPath.begin() + static_cast<std::ptrdiff_t>(m_strPicOsFolder.size()), facts.osPath.end(), '\\', '/');
  facts.identified = platform::image::IdentifyFile(facts.osPath, &facts.identity);
  // When the file cannot be identified at that path, the whole path is mapped instead and
  // identified again.
  if (facts.identified == 0) {
    facts.osPath = platform::MapPath(PicFilePath(fileName).str());
    facts.identified = platform::image::IdentifyFile(facts.osPath, &facts.identity);
  }
  return m_mapFiles.emplace(name, std::move(facts)).first->second;
}

std::string CResMng::TextureKey(const SResFilePicData& pic, const FileFacts& facts) {
  char key[128];
  // An identified file is keyed by device, inode, size and modification time, so one file under
  // several names shares a key and a rewritten file gets a new one; the colour key follows in hex.
  if (facts.identified != 0) {
    const platform::image::FileIdentity& f = facts.identity;
    snprintf(key, sizeof key, "%llx:%llx:%llx:%llx|%08X", static_cast<unsigned long long>(f.device),
             static_cast<unsigned long long>(f.inode), static_cast<unsigned long long>(f.size),
             static_cast<unsigned long long>(f.modifiedNs), static_cast<unsigned>(pic.dwColorKey));
    return key;
  }
  // Unidentified: the lower-cased name followed by the colour key, such as "a.png|00FF00FF".
  snprintf(key, sizeof key, "|%08X", static_cast<unsigned>(pic.dwColorKey));
  return LowerName(pic.szFileName) + key;
}

bool CResMng::Refused(FileFacts& facts) {
  // A file refused once stays refused under any name, and after ForgetFiles rebuilt its facts,
  // through its identity in m_setRefusedFiles.
  if (facts.refused == 0 && facts.identified != 0 && m_setRefusedFiles.count(facts.identity) != 0) facts.refused = 1;
  return facts.refused != 0;
}

void CResMng::LogRefused(SResFilePicData& pic, const char* why) {
  // The record is marked even when its file was refused already; the warning is logged only the
  // first time for the file.
  pic.byRefused = 1;
  FileFacts& facts = Facts(pic.szFileName);
  if (Refused(facts)) return;
  facts.refused = 1;
  // Remembered for at most 20000 identities; beyond that a refusal is still marked in the facts
  // but lost when they are forgotten.
  if (facts.identified != 0 && m_setRefusedFiles.size() < 2 * kMaxRecords) m_setRefusedFiles.insert(facts.identity);
  OutputWarning(kLogWarning, kResMngFile, __LINE__, "CResMng::GetPicTextureByID图片ID<%d>的图片文件<%s>%s，不予加载!",
                static_cast<int>(pic.dwID), pic.szFileName, why);
}

CResMng::PictureFit CResMng::Measure(SResFilePicData* pic, FileFacts& facts, DWORD* width, DWORD* height) {
  *width = *height = 0;
  // Checked in this order: a refused record, a held texture (whose size is returned), a refused
  // file, the header read once per file, then the side limit; on anything but kFits both sides are
  // 0.
  if (pic->byRefused != 0) return PictureFit::kRefused;
  if (pic->pTexture != nullptr) {
    *width = pic->dwWidth;
    *height = pic->dwHeight;
    return PictureFit::kFits;
  }
  if (Refused(facts)) {
    // Its file was weighed already, and logged.
    pic->byRefused = 1;
    return PictureFit::kRefused;
  }
  if (facts.headerRead == 0) {
    facts.headerRead = 1;
    switch (ReadPictureOsFileSize(facts.osPath, &facts.width, &facts.height)) {
      // A missing file is neither logged nor refused; because headerRead stays set, it stays
      // missing until the facts are forgotten.
      case PictureSizeResult::kMissing:
        facts.fit = PictureFit::kMissing;
        break;
      case PictureSizeResult::kUnreadable:
        LogRefused(*pic, "的文件头读不出图片大小");
        return PictureFit::kRefused;
      case PictureSizeResult::kOk:
        facts.fit = PictureFit::kFits;
        break;
    }
  }
  // Repeats kMissing on every later call without reading the file again.
  if (facts.fit != PictureFit::kFits) return facts.fit;
  // A picture one pixel wider or higher than kMaxPictureSide is refused and logged once.
  if (facts.width > kMaxPictureSide || facts.height > kMaxPictureSide) {
    CString why;
    why.Format("的大小<%u x %u>超过<%u x %u>", static_cast<unsigned>(facts.width), static_cast<unsigned>(facts.height),
               static_cast<unsigned>(kMaxPictureSide), static_cast<unsigned>(kMaxPictureSide));
    LogRefused(*pic, why);
    return PictureFit::kRefused;
  }
  *width = facts.width;
  *height = facts.height;
  return PictureFit::kFits;
}

CPackageTextures::Result CResMng::Acquire(SResFilePicData& pic, const FileFacts& facts, DWORD width, DWORD height,
                                          IDirect3DTexture8** texture) {
  // Held already: found by the file's identity, known since its header
  // was read, before anything else is made.
  if (facts.identified != 0) {
    *texture = m_textures.Find(facts.identity, pic.dwColorKey);
    if (*texture != nullptr) return CPackageTextures::Result::kMade;
  }
  // Rebuilt only after ForgetFiles or an edit to the picture records: for each identified file,
  // every colour key any record uses with it, which identifies every record's file.
  if (m_byKeysStale != 0) {
    m_mapKeys.clear();
    for (const SResFilePicData* p : m_listPic) {
      const FileFacts& facts = Facts(p->szFileName);
      if (facts.identified != 0) m_mapKeys[facts.identity].insert(p->dwColorKey);
    }
    m_byKeysStale = 0;
  }
  std::set<DWORD> keys{pic.dwColorKey};
  // The store is handed every colour key the package uses with this file; an unidentified file
  // hands only its own.
  if (facts.identified != 0) keys = m_mapKeys[facts.identity];
  const CString path = PicFilePath(pic.szFileName);
  const CPackageTextures::Source source{path.GetString(), width, height, &keys,
                                        facts.identified != 0 ? &facts.identity : nullptr};
  std::string line;
  DWORD decodedWidth = 0, decodedHeight = 0;
  const CPackageTextures::Result got =
      m_textures.Get(source, pic.dwColorKey, texture, &line, &decodedWidth, &decodedHeight);
  // The store's line is logged whatever it returned.
  LogDoorLine(line);
  CString why;
  switch (got) {
    case CPackageTextures::Result::kWrongSize:
      // The header's size is what the picture was weighed by: a file that
      // decodes to another is not shown.
      why.Format("解码后的大小<%u x %u>与文件头的<%u x %u>不符", static_cast<unsigned>(decodedWidth),
                 static_cast<unsigned>(decodedHeight), static_cast<unsigned>(width), static_cast<unsigned>(height));
      LogRefused(pic, why);
      break;
    case CPackageTextures::Result::kOverBudget:
    case CPackageTextures::Result::kOverShare:
      // Left out while the process holds too much; it may show later.
      if (m_setOverPackage.size() < 2 * kMaxRecords && m_setOverPackage.insert(TextureKey(pic, facts)).second) {
        if (got == CPackageTextures::Result::kOverBudget) {
          why.Format("使本进程同时保有的图片超过%lld像素", static_cast<long long>(m_textures.Budget()));
        } else {
          why.Format("超过资源包每个文件%lld像素的份额", static_cast<long long>(m_textures.Share()));
        }
        OutputWarning(kLogWarning, kResMngFile, __LINE__, "CResMng::GetPicTextureByID图片ID<%d>的图片文件<%s>%s，不予显示!",
                      static_cast<int>(pic.dwID), pic.szFileName, why.GetString());
      }
      break;
    default:
      break;
  }
  return got;
}

void CResMng::LogDoorLine(const std::string& line) {
  // An empty line logs nothing.
  if (!line.empty()) OutputWarning(kLogWarning, line.c_str(), kResMngFile, __LINE__);
}

IDirect3DTexture8* CResMng::GetPicTextureByID(SResFilePicData* pic) {
  if (pic == nullptr) return nullptr;
  // A held texture is returned without any checks; with no device, whatever the record holds,
  // possibly NULL.
  if (pic->pTexture != nullptr || m_pDevice == nullptr) return pic->pTexture;
  DWORD width = 0, height = 0;
  FileFacts& facts = Facts(pic->szFileName);
  if (Measure(pic, facts, &width, &height) != PictureFit::kFits) return nullptr;
  IDirect3DTexture8* texture = nullptr;
  // Only kMade is kept; the record stores the header's size, which kWrongSize guarantees the
  // texture has.
  if (Acquire(*pic, facts, width, height, &texture) != CPackageTextures::Result::kMade) return nullptr;
  pic->pTexture = texture;  // the record holds the reference
  pic->dwWidth = width;
  pic->dwHeight = height;
  return texture;
}

IDirect3DTexture8* CResMng::GetPicTextureByID(DWORD id) { return GetPicTextureByID(GetPicRes(id)); }

BOOL CResMng::ReleasePicBmpRes(SResFilePicData* pic) {
  if (pic == nullptr) return FALSE;
  // Drops the record's reference; the next GetPicTextureByID can find the texture again in the
  // store or make it anew.
  pic->ReleaseTexture();
  return TRUE;
}

BOOL CResMng::ReleasePicBmpRes(DWORD id) {
  SResFilePicData* pic = GetPicRes(id);
  return pic != nullptr ? ReleasePicBmpRes(pic) : FALSE;
}

BOOL CResMng::ReleaseAllPicBmpRes() {
  // Always 1, whatever the records held.
  for (SResFilePicData* p : m_listPic) p->ReleaseTexture();
  return 1;
}

COrvPic* CResMng::BuildOrvPic(DWORD gifId, BYTE sizeMode, CSize size) {
  // 0xFFFFFFFF gives NULL at once; an unknown id gives NULL through the other overload.
  if (gifId == 0xFFFFFFFF) return nullptr;
  return BuildOrvPic(GetGifRes(gifId), sizeMode, size);
}

namespace {

bool SizeModeOk(BYTE sizeMode, CSize size) {
  // Mode 0 takes any size; mode 1 needs a positive width and height, so (1, 0 x 20) is refused;
  // any other mode is refused.
  return sizeMode == 0 || (sizeMode == 1 && size.cx > 0 && size.cy > 0);
}

}  // namespace

COrvPic* CResMng::BuildOrvPic(SResFileGifData* gif, BYTE sizeMode, CSize size) {
  if (gif == nullptr || !SizeModeOk(sizeMode, size) || gif->listPic.size() > kMaxFrames || m_pDevice == nullptr) {
    return nullptr;
  }
  auto* pic = new COrvPic;
  SResFileGifData& own = pic->GetGifData();
  // The animation is copied into the picture's own data, so later edits to the package record do
  // not reach it.
  own = *gif;
  own.wFrameNum = static_cast<WORD>(own.listPic.size());
  pic->SetSizeMode(sizeMode, size);
  // The animation's picture files, each weighed once in the order the
  // frames show them, however many frames or records name it; the texture
  // each shows, one reference held until the frames hold theirs.
  struct Weighed {
    int64_t pixels;
    IDirect3DTexture8* texture;
    DWORD width, height;
  };
  std::map<std::string, Weighed> files;
  int64_t pixels = 0;
  int leftOut = 0;
  const SResFilePicData* firstLeftOut = nullptr;
  for (SResFileGif_PicData& frame : own.listPic) {
    // Each frame starts with no texture, so a frame whose picture is missing, refused or left out
    // shows none.
    frame.SetTexture(nullptr, 0, 0);
    SResFilePicData* source = GetPicRes(frame.dwPicID);
    if (source == nullptr) {
      OutputError(kLogError, kResMngFile, kLinePicMissing,
                  "CResMng::BuildOrvPic动画ID<%d>第<%d>帧,对应的图片ID<%d>没有找到!", static_cast<int>(gif->dwID),
                  frame.wIndex, static_cast<int>(frame.dwPicID));
      continue;
    }
    // Files are keyed by TextureKey, so a file shown by many frames or records with one colour key
    // is weighed once.
    FileFacts& facts = Facts(source->szFileName);
    const std::string key = TextureKey(*source, facts);
    auto file = files.find(key);
    if (file == files.end()) {
      Weighed weighed{0, nullptr, 0, 0};
      const PictureFit fit = Measure(source, facts, &weighed.width, &weighed.height);
      // Width times height in 64 bits; 0 for a file that does not fit.
      const int64_t cost = int64_t{weighed.width} * weighed.height;
      // Files are weighed greedily in frame order: with the total 100 short of
      // kMaxAnimationPixels, a 20 x 10 file (200) is left out while a later 10 x 10 (100) still
      // shows. A missing file costs 0, counts as shown, is not acquired, and so is logged as
      // failing to load.
      const bool shown = fit != PictureFit::kRefused && pixels + cost <= kMaxAnimationPixels;
      // Only fitting files over the limit are counted; the first is kept for the warning.
      if (fit == PictureFit::kFits && !shown && leftOut++ == 0) firstLeftOut = source;
      CPackageTextures::Result got = CPackageTextures::Result::kFailed;
      // A record already holding a texture lends it, with a reference of its own, without asking
      // the store.
      if (shown && source->pTexture != nullptr) {
        weighed.texture = source->pTexture;
        weighed.texture->AddRef();
        got = CPackageTextures::Result::kMade;
      } else if (shown && fit == PictureFit::kFits) {
        got = Acquire(*source, facts, weighed.width, weighed.height, &weighed.texture);
      }
      // Only textures actually made count toward the total; Acquire logs its own over-budget and
      // over-share results, and only kFailed is logged here.
      if (got == CPackageTextures::Result::kMade) {
        weighed.pixels = cost;
        pixels += cost;
      } else if (shown && got == CPackageTextures::Result::kFailed) {
        OutputError(kLogError, kResMngFile, kLinePicLoad,
                    "CResMng::BuildOrvPic动画ID<%d>第<%d>帧,对应的图片ID<%d>的图片文件<%s>加载失败!",
                    static_cast<int>(gif->dwID), frame.wIndex, static_cast<int>(frame.dwPicID), source->szFileName);
      }
      // Stored even when nothing is shown, so later frames naming the file are not weighed again.
      file = files.emplace(key, weighed).first;
    }
    if (file->second.texture != nullptr) frame.SetTexture(file->second.texture, file->second.width, file->second.height);
  }
  // Drops the references taken while weighing, leaving the frames' own.
  for (auto& file : files) {
    if (file.second.texture != nullptr) file.second.texture->Release();
  }
  // Warned once per animation id, for at most 20000 ids; firstLeftOut is set whenever leftOut is
  // positive.
  if (leftOut > 0 && m_setOverBudget.size() < 2 * kMaxRecords && m_setOverBudget.insert(gif->dwID).second) {
    OutputWarning(kLogWarning, kResMngFile, __LINE__,
                  "CResMng::BuildOrvPic动画ID<%d>的图片共超过%lld像素，<%d>张图片不予显示，第一张是图片ID<%d>的图片文件<%s>!",
                  static_cast<int>(gif->dwID), static_cast<long long>(kMaxAnimationPixels), leftOut,
                  static_cast<int>(firstLeftOut->dwID), firstLeftOut->szFileName);
  }
  // Init comes before Play, and makes the legacy modes' ticks per frame.
  pic->Init();
  pic->Play();
  return pic;
}

COrvPic* CResMng::BuildOrvPic(CString& filePath, BYTE sizeMode, CSize size, DWORD colorKey) {
  if (filePath.IsEmpty() || !SizeModeOk(sizeMode, size) || m_pDevice == nullptr) return nullptr;
  auto* pic = new COrvPic;
  SResFileGifData& own = pic->GetGifData();
  own.wFrameNum = 1;
  own.listPic.emplace_back();
  SResFileGif_PicData& frame = own.listPic.back();
  // No package record stands behind this frame.
  frame.dwPicID = 0xFFFFFFFF;
  pic->SetSizeMode(sizeMode, size);
  pic->SetTexturesBorrowed(0);
  // A file of its own, weighed by its header as the package's are, and
  // held among the package's textures: once held, found by its path.
  DWORD width = 0, height = 0;
  // Once held, found by its path together with its size.
  IDirect3DTexture8* texture = m_textures.Find(filePath.GetString(), colorKey, &width, &height);
  // The header must give a size and both sides must be within kMaxPictureSide; no animation pixel
  // limit applies to a single file.
  if (texture == nullptr && ReadPictureFileSize(filePath, &width, &height) == PictureSizeResult::kOk &&
      width <= kMaxPictureSide && height <= kMaxPictureSide) {
    const std::set<DWORD> keys{colorKey};
    const CPackageTextures::Source source{filePath.GetString(), width, height, &keys};
    std::string line;
    // Anything but kMade leaves no texture.
    if (m_textures.Get(source, colorKey, &texture, &line) != CPackageTextures::Result::kMade) texture = nullptr;
    LogDoorLine(line);
  }
  // On failure the picture is still returned, with an empty frame; the caller owns it either way
  // and frees it with ReleaseOrvPic.
  if (texture != nullptr) {
    frame.SetTexture(texture, width, height);
    texture->Release();  // the frame holds its own reference
    // The frame shows the whole picture.
    frame.rcPic = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  } else {
    OutputError(kLogError, kResMngFile, kLineFileLoad, "CResMng::BuildOrvPic 图片文件<%s>加载失败!",
                filePath.GetString());
  }
  pic->Init();
  pic->Play();
  return pic;
}

BOOL CResMng::ReleaseOrvPic(COrvPic*& pic) {
  // NULL does nothing; otherwise the picture is released, deleted and the caller's pointer
  // cleared, and the result is always 1.
  if (pic != nullptr) {
    pic->Release();
    delete pic;
    pic = nullptr;
  }
  return 1;
}

COrvFont* CResMng::BuildOrvFont(const char*, RECT&, DWORD, BYTE) { return nullptr; }

BOOL CResMng::ReleaseOrvFont(COrvFont*&) { return 1; }

DWORD CResMng::DDColorMatch(DWORD) { return 0; }

// [SECTION] Editing

BOOL CResMng::AddPicRes(SResFilePicData& pic) {
  // The id must be of the picture kind and unused; the copy shares any texture the given record
  // holds, with a reference of its own.
  if (GetResKind(pic.dwID) != 1 || GetPicRes(pic.dwID) != nullptr) return FALSE;
  m_listPic.push_back(new SResFilePicData(pic));
  // The colour-key map must be rebuilt before the next texture is made.
  m_byKeysStale = 1;
  return TRUE;
}

BOOL CResMng::ModiPicRes(SResFilePicData& pic) {
  if (GetResKind(pic.dwID) != 1) return FALSE;
  SResFilePicData* stored = GetPicRes(pic.dwID);
  if (stored == nullptr) return FALSE;
  *stored = pic;
  m_byKeysStale = 1;
  return TRUE;
}

BOOL CResMng::DelPicRes(DWORD id) {
  for (auto it = m_listPic.begin(); it != m_listPic.end(); ++it) {
    if ((*it)->dwID == id) {
      // Deleting the record drops its texture reference.
      delete *it;
      m_listPic.erase(it);
      m_byKeysStale = 1;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CResMng::AddWavRes(SResFileWavData& wav) {
  // Sound ids must be of kind 3 and unused; sounds have no colour keys, so nothing is marked
  // stale.
  if (GetResKind(wav.dwID) != 3 || GetWavRes(wav.dwID) != nullptr) return FALSE;
  m_listWav.push_back(new SResFileWavData(wav));
  return TRUE;
}

BOOL CResMng::ModiWavRes(SResFileWavData& wav) {
  if (GetResKind(wav.dwID) != 3) return FALSE;
  SResFileWavData* stored = GetWavRes(wav.dwID);
  if (stored == nullptr) return FALSE;
  *stored = wav;
  return TRUE;
}

BOOL CResMng::DelWavRes(DWORD id) {
  for (auto it = m_listWav.begin(); it != m_listWav.end(); ++it) {
    if ((*it)->dwID == id) {
      delete *it;
      m_listWav.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CResMng::AddGifRes(SResFileGifData& gif) {
  // Kind 2, an unused id, and a name no other animation uses once trimmed and ignoring case; an
  // empty name matches none, so any number of unnamed animations can be added.
  if (GetResKind(gif.dwID) != 2 || GetGifRes(gif.dwID) != nullptr) return FALSE;
  if (Editer_GetGifRes(gif.szName) != nullptr) return FALSE;
  m_listGif.push_back(new SResFileGifData(gif));
  return TRUE;
}

BOOL CResMng::ModiGifRes(SResFileGifData& gif) {
  if (GetResKind(gif.dwID) != 2) return FALSE;
  SResFileGifData* stored = GetGifRes(gif.dwID);
  if (stored == nullptr) return FALSE;
  // Skips assigning the stored record to itself when the caller passes it.
  if (stored != &gif) *stored = gif;
  return TRUE;
}

BOOL CResMng::DelGifRes(DWORD id) {
  for (auto it = m_listGif.begin(); it != m_listGif.end(); ++it) {
    if ((*it)->dwID == id) {
      delete *it;
      m_listGif.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CResMng::AddGif_PicRes(SResFileGifData& gif, SResFileGif_PicData& frame) {
  // Only the picture id's kind is checked, not whether such a picture exists.
  if (GetResKind(frame.dwPicID) != 1) return FALSE;
  // Inserted before the first frame whose index is not below its own.
  auto at = gif.listPic.begin();
  while (at != gif.listPic.end() && at->wIndex < frame.wIndex) ++at;
  gif.listPic.insert(at, frame);
  // Strictly rising indices: a frame inserted at an index in use pushes the
  // later ones up.
  int previous = -1;
  for (SResFileGif_PicData& f : gif.listPic) {
    // Example: indices 0, 1, 2 with a new frame at 1 become 0, 1, 1, 2 and then 0, 1, 2, 3.
    if (f.wIndex <= previous) f.wIndex = static_cast<WORD>(previous + 1);
    previous = f.wIndex;
  }
  return TRUE;
}

BOOL CResMng::AddGif_PicRes(DWORD gifId, SResFileGif_PicData& frame) {
  SResFileGifData* gif = GetGifRes(gifId);
  return gif != nullptr ? AddGif_PicRes(*gif, frame) : FALSE;
}

BOOL CResMng::DelGif_PicRes(SResFileGifData& gif, WORD index) {
  // Removes the first frame with that index; later indices stay as they are, leaving a gap.
  for (auto it = gif.listPic.begin(); it != gif.listPic.end(); ++it) {
    if (it->wIndex == index) {
      gif.listPic.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CResMng::DelGif_PicRes(DWORD gifId, WORD index) {
  SResFileGifData* gif = GetGifRes(gifId);
  return gif != nullptr ? DelGif_PicRes(*gif, index) : FALSE;
}

BOOL CResMng::ModiGif_PicRes(SResFileGifData& gif, WORD index, SResFileGif_PicData& frame) {
  const SResFileGif_PicData copy = frame;  // `frame` may be the one deleted
  if (!DelGif_PicRes(gif, index)) return FALSE;
  SResFileGif_PicData added = copy;
  // The new frame goes in at its own wIndex, not necessarily at the index removed.
  return AddGif_PicRes(gif, added);
}

BOOL CResMng::ModiGif_PicRes(DWORD gifId, WORD index, SResFileGif_PicData& frame) {
  SResFileGifData* gif = GetGifRes(gifId);
  return gif != nullptr ? ModiGif_PicRes(*gif, index, frame) : FALSE;
}

BOOL CResMng::Editer_BuildGifByPic(SResFileGifData& gif, DWORD picId, DWORD gifId) {
  // The picture's texture must be makeable, since the rect comes from it; the animation is then
  // overwritten as one looping frame showing the whole picture.
  const CRect rect = Editer_GetPicResRectByID(picId);
  if (rect.IsRectEmpty()) return FALSE;
  gif.dwID = gifId;
  gif.wFrameNum = 1;
  gif.dwTotalTime = 0;
  gif.byPlayType = ORV_PLAY_LOOP;
  gif.fFramePerTime = 1.0f;
  gif.byKeepShow = 0;
  gif.listPic.clear();
  SResFileGif_PicData frame;
  frame.dwPicID = picId;
  frame.rcPic = rect;
  gif.listPic.push_back(frame);
  return TRUE;
}
