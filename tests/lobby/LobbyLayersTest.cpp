// The lobby's folders stand in layers, lowest first: webpage, pagehost,
// skin, core, popups, download, login, select, link, room, app. A source file may
// include its own folder and the folders below it, never one above: the
// compiler would take an upward include, so this test reads every #include
// line of lobby/<folder>/ (quoted or angled, relative paths resolved as
// the compiler resolves them) and names each one that climbs.
//
// Beside the layers: tools is the skin painter, a program of its own run
// at build time, so it includes no other folder of the lobby and none
// includes it; htmlpage is the page process, a program of its own on the
// page library (webpage), so it includes that alone and none includes it;
// install holds the lobby's data and no code, so nothing includes from it.
// A folder the list does not know fails too, until it is given its place
// here. And the web pane, though webpage lies below it, reaches none of
// litehtml's headers: pages are laid out in the page process, and in the
// lobby only its own error page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace lobbylayers {

namespace fs = std::filesystem;

const std::vector<std::string> kLayers = {"webpage", "pagehost", "skin", "core", "popups", "download",
                                          "login",   "select",   "link", "room", "app"};
const char kApart[] = "tools";
const char kPageProcess[] = "htmlpage";
constexpr int kTools = -1;
constexpr int kNoPlace = -2;
constexpr int kPage = -3;

// The layer of a folder of lobby/; kTools, kPage, or kNoPlace for any
// other.
int LayerOf(const std::string& folder) {
  const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  if (it != kLayers.end()) return static_cast<int>(it - kLayers.begin());
  if (folder == kApart) return kTools;
  return folder == kPageProcess ? kPage : kNoPlace;
}

bool IsSource(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// The folder of lobby/ that `path` (below `root`) lies in: "." for a file
// directly in lobby/, empty for one outside it.
std::string LobbyFolderOf(const fs::path& root, const fs::path& path) {
  const fs::path rel = path.lexically_normal().lexically_relative((root / "lobby").lexically_normal());
  if (rel.empty() || *rel.begin() == ".." || *rel.begin() == ".") return std::string();
  auto first = rel.begin();
  if (std::next(first) == rel.end()) return ".";
  return first->string();
}

std::string Place(const std::string& folder) { return folder == "." ? "lobby/ itself" : "lobby/" + folder; }

// What the compiler opens for an include of `name` from `file`: a quoted
// name beside the including file first, else below the project root (the
// one include folder).
fs::path Resolve(const fs::path& root, const fs::path& file, const std::string& name, bool quoted) {
  if (quoted) {
    const fs::path beside = (file.parent_path() / name).lexically_normal();
    std::error_code ec;
    if (fs::exists(beside, ec)) return beside;
  }
  return (root / name).lexically_normal();
}

// The name an #include line names and whether it is quoted; false for any
// other line. Spaces may stand around the '#' and after "include".
bool IncludedName(const std::string& line, std::string* name, bool* quoted) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return false;
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return false;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return false;
  const size_t end = line.find_first_of(">\"", at + 1);
  if (end == std::string::npos || end == at + 1) return false;
  *quoted = line[at] == '"';
  *name = line.substr(at + 1, end - at - 1);
  return true;
}

struct Findings {
  int includes = 0;  // include lines of the lobby's sources read
  std::vector<std::string> faults;
};

// Every include of the lobby's sources below `root` that breaks the layers.
Findings CheckLobbyLayers(const fs::path& root) {
  Findings found;
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / "lobby"))
    if (e.is_regular_file() && IsSource(e.path())) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string shown = file.lexically_relative(root).string();
    const std::string from = LobbyFolderOf(root, file);
    const int fromLayer = LayerOf(from);
    if (fromLayer == kNoPlace) {
      found.faults.push_back(shown + ": " + Place(from) + " has no place in the lobby's layers");
      continue;
    }
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::string name;
      bool quoted = false;
      if (!IncludedName(line, &name, &quoted)) continue;
      ++found.includes;
      const fs::path target = Resolve(root, file, name, quoted);
      const std::string to = LobbyFolderOf(root, target);
      if (to.empty() || to == from) continue;
      const int toLayer = LayerOf(to);
      const std::string where = shown + ":" + std::to_string(number) + ": includes " + name;
      if (toLayer == kNoPlace) {
        found.faults.push_back(where + ", from " + Place(to) + ", which holds no code of the layers");
      } else if (fromLayer == kTools || toLayer == kTools) {
        found.faults.push_back(where + ": the skin painter (tools) and the lobby include nothing of each other");
      } else if (fromLayer == kPage || toLayer == kPage) {
        if (fromLayer != kPage || toLayer != 0) {
          found.faults.push_back(where + ": the page process (htmlpage) includes the page library (webpage) alone, "
                                 "and none includes it");
        }
      } else if (toLayer > fromLayer) {
        found.faults.push_back(where + ", from " + to + ", a layer above " + from);
      }
    }
  }
  return found;
}

// The headers of the project that `file` reaches through its includes, and
// itself, each once; headers of the system are not followed.
std::vector<fs::path> ReachedFrom(const fs::path& root, const fs::path& file) {
  std::vector<fs::path> reached{file.lexically_normal()};
  for (size_t next = 0; next < reached.size(); ++next) {
    std::ifstream in(reached[next]);
    std::string line;
    while (std::getline(in, line)) {
      std::string name;
      bool quoted = false;
      if (!IncludedName(line, &name, &quoted)) continue;
      const fs::path target = Resolve(root, reached[next], name, quoted);
      std::error_code ec;
      if (fs::exists(target, ec) && std::find(reached.begin(), reached.end(), target) == reached.end())
        reached.push_back(target);
    }
  }
  return reached;
}

}  // namespace lobbylayers

namespace {

namespace fs = std::filesystem;
using lobbylayers::CheckLobbyLayers;

TEST(LobbyLayers, NoFolderIncludesOneAboveIt) {
  const lobbylayers::Findings found = CheckLobbyLayers(ORV_SOURCE_DIR);
  // The lobby's sources were read at all.
  EXPECT_GT(found.includes, 300);
  for (const std::string& fault : found.faults) ADD_FAILURE() << fault;
}

// The web pane finds a page's links by the rectangles the page process
// sent: it has no use for a renderer.
TEST(LobbyLayers, TheWebPaneIncludesNoRenderer) {
  const fs::path root = ORV_SOURCE_DIR;
  const std::vector<fs::path> reached = lobbylayers::ReachedFrom(root, root / "lobby/skin/HtmlCtrl.cpp");
  EXPECT_GT(reached.size(), 3u);
  for (const fs::path& file : reached) {
    std::ifstream in(file);
    std::string line;
    bool quoted = false;
    for (std::string name; std::getline(in, line);) {
      if (lobbylayers::IncludedName(line, &name, &quoted) && name.rfind("litehtml", 0) == 0)
        ADD_FAILURE() << file.lexically_relative(root).string() << " includes " << name;
    }
  }
}

// A lobby of one header a folder (lobby/<folder>/X.h) and one source that
// includes: what the check says of it.
TEST(LobbyLayers, NamesEveryIncludeThatClimbs) {
  struct Case {
    const char* file;
    const char* text;
    const char* fault;  // a piece of what is said; NULL: nothing
  };
  const Case cases[] = {
      {"lobby/room/A.cpp", "#include \"lobby/skin/X.h\"\n#include \"lobby/room/X.h\"\n", nullptr},
      {"lobby/app/A.cpp", "#include \"lobby/room/X.h\"\n#include \"platform/afx/afx.h\"\n#include <vector>\n", nullptr},
      {"lobby/skin/A.h", "#pragma once\n\n#include \"lobby/room/X.h\"\n", "lobby/skin/A.h:3: includes lobby/room/X.h, from room, a layer above skin"},
      {"lobby/core/A.cpp", "#include \"lobby/popups/X.h\"\n", "a layer above core"},
      {"lobby/link/A.cpp", "  #  include   \"lobby/app/X.h\"  // spaced\n", "a layer above link"},
      {"lobby/popups/A.h", "#include <lobby/app/X.h>\n", "a layer above popups"},
      // Relative names are taken as the compiler takes them.
      {"lobby/core/A.cpp", "#include \"../select/X.h\"\n", "from select, a layer above core"},
      {"lobby/login/A.cpp", "#include \"X.h\"\n#include \"./X.h\"\n#include \"../skin/X.h\"\n", nullptr},
      // An include in a comment is none.
      {"lobby/skin/A.cpp", "// #include \"lobby/app/X.h\"\n", nullptr},
      {"lobby/tools/A.cpp", "#include \"lobby/skin/X.h\"\n", "the skin painter (tools)"},
      {"lobby/app/A.cpp", "#include \"lobby/tools/X.h\"\n", "the skin painter (tools)"},
      {"lobby/tools/A.cpp", "#include \"lobby/tools/X.h\"\n#include \"platform/gdi/gdi.h\"\n", nullptr},
      {"lobby/htmlpage/A.cpp", "#include \"lobby/webpage/X.h\"\n#include \"lobby/htmlpage/X.h\"\n", nullptr},
      {"lobby/htmlpage/A.cpp", "#include \"lobby/skin/X.h\"\n", "includes the page library (webpage) alone"},
      {"lobby/webpage/A.cpp", "#include \"lobby/skin/X.h\"\n", "a layer above webpage"},
      {"lobby/htmlpage/A.cpp", "#include \"lobby/core/X.h\"\n", "the page process (htmlpage)"},
      {"lobby/skin/A.cpp", "#include \"lobby/htmlpage/X.h\"\n", "the page process (htmlpage)"},
      {"lobby/app/A.cpp", "#include \"lobby/install/X.h\"\n", "from lobby/install, which holds no code"},
      {"lobby/extra/A.cpp", "#include \"lobby/skin/X.h\"\n", "lobby/extra has no place"},
      {"lobby/A.cpp", "#include \"lobby/skin/X.h\"\n", "lobby/ itself has no place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    orvtest::TempDir root;
    for (const std::string& folder : lobbylayers::kLayers) {
      fs::create_directories(root / ("lobby/" + folder));
      orvtest::WriteFile(root / ("lobby/" + folder + "/X.h"), "#pragma once\n");
    }
    for (const char* apart : {"tools", "htmlpage"}) {
      fs::create_directories(root / (std::string("lobby/") + apart));
      orvtest::WriteFile(root / (std::string("lobby/") + apart + "/X.h"), "#pragma once\n");
    }
    fs::create_directories(fs::path(root / c.file).parent_path());
    orvtest::WriteFile(root / c.file, c.text);
    const lobbylayers::Findings found = CheckLobbyLayers(root.path());
    if (c.fault == nullptr) {
      EXPECT_TRUE(found.faults.empty()) << testing::PrintToString(found.faults);
    } else {
      ASSERT_EQ(found.faults.size(), 1u) << testing::PrintToString(found.faults);
      EXPECT_NE(found.faults[0].find(c.fault), std::string::npos) << found.faults[0];
    }
  }
}

}  // namespace
