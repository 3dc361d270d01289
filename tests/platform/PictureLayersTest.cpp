// Every picture, from a file or from memory, passes the picture door: no
// source outside platform/image calls a decoder of its own. This test
// reads every source of the project but platform/image and the tests
// (which try the decoders themselves, the fuzzers among them), with
// comments and literals blanked, and names each place that reaches a
// decoder's entry point: qualified by the layer's namespace (image::,
// platform::image::, or an alias of it), or unqualified where the layer's
// namespace is open or used. The entry points are the decoders named
// below and any other Decode... function a header of platform/image
// declares at namespace scope; the door's own members (Decode,
// DecodeBytes, DecodeFrames, DecodeLoose, DecodeLooseFrames) are the way
// in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace picturelayers {

namespace fs = std::filesystem;

const char* const kDecoders[] = {"DecodeBmp", "DecodePng",     "DecodeJpeg",       "DecodeGif", "DecodeTga",
                                 "DecodePpm", "DecodeDds",     "DecodeBmpRows",    "DecodeJpegReduced"};

bool IsSource(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The text with comments and string and character literals turned to
// spaces, its line breaks kept.
std::string Blank(const std::string& text) {
  std::string out = text;
  size_t i = 0;
  auto blank = [&out](size_t from, size_t to) {
    for (size_t k = from; k < to && k < out.size(); ++k) {
      if (out[k] != '\n') out[k] = ' ';
    }
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      blank(i, end == std::string::npos ? text.size() : end);
      i = end == std::string::npos ? text.size() : end;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? text.size() : end + 2;
      blank(i, stop);
      i = stop;
    } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' && (i == 0 || !IsWordChar(text[i - 1]))) {
      // A raw string: R"delimiter( ... )delimiter".
      const size_t open = text.find('(', i + 2);
      const std::string close = ")" + text.substr(i + 2, open == std::string::npos ? 0 : open - i - 2) + "\"";
      const size_t end = open == std::string::npos ? std::string::npos : text.find(close, open);
      const size_t stop = end == std::string::npos ? text.size() : end + close.size();
      blank(i, stop);
      i = stop;
    } else if (c == '"' || (c == '\'' && (i == 0 || !IsWordChar(text[i - 1])))) {
      // A quote after a digit or letter separates digits (1'000).
      size_t k = i + 1;
      while (k < text.size() && text[k] != c && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
      const size_t stop = std::min(k + 1, text.size());
      blank(i, stop);
      i = stop;
    } else {
      ++i;
    }
  }
  return out;
}

// A word (a name or a number), "::", "->", or one other character of
// blanked source, with where it starts.
struct Token {
  std::string text;
  size_t at = 0;
};

std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i])) != 0) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    if (IsWordChar(text[i])) {
      while (end < text.size() && IsWordChar(text[end])) ++end;
    } else if (text.compare(i, 2, "::") == 0 || text.compare(i, 2, "->") == 0) {
      end = i + 2;
    }
    tokens.push_back({text.substr(i, end - i), i});
    i = end;
  }
  return tokens;
}

bool IsDecoderName(const std::string& word) { return word.size() > 6 && word.compare(0, 6, "Decode") == 0; }

// The decoders above, and every Decode... function a header of
// platform/image declares at namespace scope (unindented, after its
// return type).
std::set<std::string> EntryPoints(const fs::path& root) {
  std::set<std::string> names(std::begin(kDecoders), std::end(kDecoders));
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(root / "platform/image", ec)) {
    if (e.path().extension() != ".h") continue;
    std::istringstream lines(Blank(ReadAll(e.path())));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || !IsWordChar(line[0])) continue;
      const std::vector<Token> t = Tokens(line);
      for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (IsDecoderName(t[i].text) && t[i + 1].text == "(") names.insert(t[i].text);
      }
    }
  }
  return names;
}

struct Findings {
  int files = 0;  // sources read
  std::vector<std::string> faults;
};

// The end of a name of the picture layer's namespace at t[i]: "image",
// "platform::image", either after "::"; 0 when none stands there.
size_t LayerPath(const std::vector<Token>& t, size_t i) {
  if (i < t.size() && t[i].text == "::") ++i;
  if (i + 1 < t.size() && t[i].text == "platform" && t[i + 1].text == "::") i += 2;
  return i < t.size() && t[i].text == "image" ? i + 1 : 0;
}

bool Is(const std::vector<Token>& t, size_t i, const char* text) { return i < t.size() && t[i].text == text; }

// What one file's blanked text says of the picture layer.
struct LayerUse {
  std::set<std::string> names = {"image"};  // the layer's namespace and its aliases
  bool used = false;                       // using namespace of it
  std::set<std::string> named;             // decoders its using-declarations name
  std::vector<std::pair<size_t, size_t>> open;  // where its namespace is open
  std::vector<std::pair<size_t, size_t>> declarations;
};

LayerUse ReadLayerUse(const std::string& text, const std::vector<Token>& t) {
  LayerUse use;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].text == "namespace") {
      // namespace [platform::]image { ... }
      if (const size_t end = LayerPath(t, i + 1); end != 0 && Is(t, end, "{")) {
        size_t k = end + 1;
        for (int depth = 1; k < t.size() && depth > 0; ++k) depth += Is(t, k, "{") ? 1 : Is(t, k, "}") ? -1 : 0;
        use.open.emplace_back(t[i].at, k < t.size() ? t[k].at : text.size());
      }
      // namespace alias = [::][platform::]image;
      if (i + 2 < t.size() && t[i + 2].text == "=") {
        if (const size_t end = LayerPath(t, i + 3); end != 0 && Is(t, end, ";")) use.names.insert(t[i + 1].text);
      }
    } else if (t[i].text == "using") {
      if (Is(t, i + 1, "namespace")) {
        const size_t end = LayerPath(t, i + 2);
        use.used = use.used || (end != 0 && Is(t, end, ";"));
      } else if (const size_t end = LayerPath(t, i + 1);
                 end != 0 && Is(t, end, "::") && end + 1 < t.size() && IsDecoderName(t[end + 1].text) &&
                 Is(t, end + 2, ";")) {
        // A using-declaration names a decoder for the calls that follow
        // it, which are what is said.
        use.named.insert(t[end + 1].text);
        use.declarations.emplace_back(t[i].at, t[end + 2].at);
      }
    }
  }
  return use;
}

// The places in one file's blanked text that reach a decoder.
void CheckFile(const std::string& shown, const std::string& text, const std::set<std::string>& decoders,
               std::vector<std::string>* faults) {
  const std::vector<Token> t = Tokens(text);
  const LayerUse use = ReadLayerUse(text, t);
  for (size_t i = 0; i < t.size(); ++i) {
    if (decoders.count(t[i].text) == 0) continue;
    const size_t at = t[i].at;
    auto within = [at](const std::pair<size_t, size_t>& r) { return at >= r.first && at < r.second; };
    if (std::any_of(use.declarations.begin(), use.declarations.end(), within)) continue;
    bool reaches = false;
    if (i >= 2 && t[i - 1].text == "::") {
      // Qualified: by the layer's namespace or one of its aliases.
      reaches = use.names.count(t[i - 2].text) != 0;
    } else if (i >= 1 && (t[i - 1].text == "." || t[i - 1].text == "->")) {
      reaches = false;  // a member
    } else {
      reaches = use.used || use.named.count(t[i].text) != 0 || std::any_of(use.open.begin(), use.open.end(), within);
    }
    if (!reaches) continue;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    faults->push_back(shown + ":" + std::to_string(line) + ": " + t[i].text +
                      " is a decoder's; pictures pass the picture door");
  }
}

// Every source below `root` but platform/image, the tests and build
// folders.
Findings CheckPictureLayers(const fs::path& root) {
  const std::set<std::string> decoders = EntryPoints(root);
  Findings found;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = it->path().lexically_relative(root);
    const std::string first = rel.begin()->string();
    if (it->is_directory() && (rel == "platform/image" || first == "tests" || first.rfind("build", 0) == 0 ||
                               first[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSource(it->path())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    ++found.files;
    const std::string text = ReadAll(file);
    if (text.find("Decode") != std::string::npos) {
      CheckFile(file.lexically_relative(root).string(), Blank(text), decoders, &found.faults);
    }
  }
  return found;
}

}  // namespace picturelayers

namespace {

TEST(PictureLayers, NoSourceOutsideThePictureLayerCallsADecoder) {
  const picturelayers::Findings found = picturelayers::CheckPictureLayers(ORV_SOURCE_DIR);
  // The project's sources were read at all, and the decoders named.
  EXPECT_GT(found.files, 400);
  EXPECT_GE(picturelayers::EntryPoints(ORV_SOURCE_DIR).size(), 9u);
  for (const std::string& fault : found.faults) ADD_FAILURE() << fault;
}

// A project of a few sources: what the check says of each.
TEST(PictureLayers, NamesEveryPlaceThatReachesADecoder) {
  struct Case {
    const char* file;
    const char* text;
    const char* fault;  // a piece of what is said; NULL: nothing
  };
  const Case cases[] = {
      {"platform/gdi/A.cpp", "ok = image::DecodePng(d, n, 1, &i, nullptr);\n", "platform/gdi/A.cpp:1: DecodePng"},
      {"platform/gfx/A.cpp", "\nreturn Decode(platform :: image :: DecodeTga, d, n);\n", "A.cpp:2: DecodeTga"},
      {"lobby/skin/A.cpp", "namespace img = platform::image;\nbool b = img::DecodeGif(d, n, &g, e);\n", ":2: DecodeGif"},
      {"gamesdk/A.cpp", "using namespace platform::image;\nDecodeJpegReduced(d, n, 1, 1, 1, &i, e);\n",
       ":2: DecodeJpegReduced"},
      {"gamesdk/A.cpp", "using platform::image::DecodeBmpRows;\nDecodeBmpRows(r, n, 1, f, 0, 0, &i, e);\n",
       ":2: DecodeBmpRows"},
      {"platform/gdi/A.h", "namespace platform::image {\nbool X() { return DecodeDds(d, n, 1, &i, e); }\n}\n",
       ":2: DecodeDds"},
      // A decoder of the same name in another namespace, or a member.
      {"platform/gfx/A.cpp", "bool DecodeBmp(const BYTE* d) { return gfx::DecodeBmp(d); }\nx.DecodePng();\n",
       nullptr},
      {"platform/gfx/A.h", "namespace image {\nstruct Image;\n}\nbool DecodePpm(const BYTE* d, size_t n);\n", nullptr},
      // Comments and literals say nothing.
      {"lobby/A.cpp", "// image::DecodePng reads it\n/* image::DecodeGif */ f(\"image::DecodeBmp\", 'x');\n", nullptr},
      // The door is the way in; the layer itself and the tests call
      // decoders.
      {"lobby/A.cpp", "image::PictureDoor::DecodeLoose(d, n, use, &i);\ndoor.Decode(&a, &i);\n", nullptr},
      {"platform/image/B.cpp", "namespace platform::image {\nbool Y() { return DecodePng(d, n, 1, &i, e); }\n}\n",
       nullptr},
      {"tests/fuzz/A.cpp", "image::DecodeGif(d, n, &g, nullptr, 64);\n", nullptr},
      // A decoder the layer declares anew is one too.
      {"lobby/A.cpp", "image::DecodeWebp(d, n);\n", "DecodeWebp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    orvtest::TempDir root;
    std::filesystem::create_directories(root / "platform/image");
    orvtest::WriteFile(root / "platform/image/Image.h",
                       "#pragma once\nnamespace platform::image {\nbool DecodeWebp(const uint8_t* data, size_t size);\n"
                       "class PictureDoor {\n public:\n  bool DecodeSomething();\n};\n}\n");
    std::filesystem::create_directories(std::filesystem::path(root / c.file).parent_path());
    orvtest::WriteFile(root / c.file, c.text);
    const picturelayers::Findings found = picturelayers::CheckPictureLayers(root.path());
    if (c.fault == nullptr) {
      EXPECT_TRUE(found.faults.empty()) << testing::PrintToString(found.faults);
    } else {
      ASSERT_EQ(found.faults.size(), 1u) << testing::PrintToString(found.faults);
      EXPECT_NE(found.faults[0].find(c.fault), std::string::npos) << found.faults[0];
    }
  }
}

}  // namespace
