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
// DecodeBytes, DecodeLoose) are the way in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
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

// The decoders above, and every Decode... function a header of
// platform/image declares at namespace scope (unindented).
std::set<std::string> EntryPoints(const fs::path& root) {
  std::set<std::string> names(std::begin(kDecoders), std::end(kDecoders));
  const std::regex declared(R"(^[A-Za-z_][\w:<>,* ]*[\s*&](Decode\w+)\s*\()");
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(root / "platform/image", ec)) {
    if (e.path().extension() != ".h") continue;
    std::istringstream lines(Blank(ReadAll(e.path())));
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
      if (std::regex_search(line, m, declared)) names.insert(m[1]);
    }
  }
  return names;
}

struct Findings {
  int files = 0;  // sources read
  std::vector<std::string> faults;
};

// Where the picture layer's namespace is open in `text`: the ranges of
// the blocks of "namespace image {" and "namespace platform::image {".
std::vector<std::pair<size_t, size_t>> ImageBlocks(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> blocks;
  const std::regex opens(R"(\bnamespace\s+(platform\s*::\s*)?image\s*\{)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), opens); it != std::sregex_iterator(); ++it) {
    size_t at = static_cast<size_t>(it->position() + it->length());
    for (int depth = 1; at < text.size() && depth > 0; ++at) depth += text[at] == '{' ? 1 : text[at] == '}' ? -1 : 0;
    blocks.emplace_back(static_cast<size_t>(it->position()), at);
  }
  return blocks;
}

// The places in one file's blanked text that reach a decoder.
void CheckFile(const std::string& shown, const std::string& text, const std::set<std::string>& decoders,
               std::vector<std::string>* faults) {
  // Names that stand for the layer's namespace: image, and its aliases.
  std::set<std::string> layer = {"image"};
  const std::regex alias(R"(\bnamespace\s+(\w+)\s*=\s*(::\s*)?(platform\s*::\s*)?image\s*;)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), alias); it != std::sregex_iterator(); ++it) {
    layer.insert((*it)[1]);
  }
  // Unqualified names reach the layer where its namespace is used, or
  // where a using-declaration names one of them.
  const bool usesLayer = std::regex_search(text, std::regex(R"(\busing\s+namespace\s+(::\s*)?(platform\s*::\s*)?image\s*;)"));
  // A using-declaration names a decoder for the calls that follow it,
  // which are what is said.
  std::set<std::string> named;
  std::vector<std::pair<size_t, size_t>> declarations;
  const std::regex usingOne(R"(\busing\s+(::\s*)?(platform\s*::\s*)?image\s*::\s*(Decode\w+)\s*;)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), usingOne); it != std::sregex_iterator(); ++it) {
    named.insert((*it)[3]);
    declarations.emplace_back(static_cast<size_t>(it->position()), static_cast<size_t>(it->position() + it->length()));
  }
  const std::vector<std::pair<size_t, size_t>> blocks = ImageBlocks(text);
  const std::regex word(R"(\bDecode\w+\b)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
    const std::string name = it->str();
    if (decoders.count(name) == 0) continue;
    const size_t at = static_cast<size_t>(it->position());
    auto within = [at](const std::pair<size_t, size_t>& r) { return at >= r.first && at < r.second; };
    if (std::any_of(declarations.begin(), declarations.end(), within)) continue;
    // What qualifies it: the word before "::", if any.
    size_t k = at;
    while (k > 0 && std::isspace(static_cast<unsigned char>(text[k - 1]))) --k;
    bool reaches = false;
    if (k >= 2 && text.compare(k - 2, 2, "::") == 0) {
      size_t end = k - 2;
      while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
      size_t begin = end;
      while (begin > 0 && IsWordChar(text[begin - 1])) --begin;
      reaches = layer.count(text.substr(begin, end - begin)) != 0;
    } else if (k > 0 && (text[k - 1] == '.' || (k >= 2 && text.compare(k - 2, 2, "->") == 0))) {
      reaches = false;  // a member
    } else {
      reaches = usesLayer || named.count(name) != 0 || std::any_of(blocks.begin(), blocks.end(), within);
    }
    if (!reaches) continue;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    faults->push_back(shown + ":" + std::to_string(line) + ": " + name + " is a decoder's; pictures pass the picture door");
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
