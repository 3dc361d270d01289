// What a confined page process may read, where the kernel has Landlock: a
// child of the test confines itself as the page process does, with a
// scratch $HOME, and opens the user's files, the lobby's folder, /tmp,
// /dev/shm and another process's /proc entries (refused, though the test
// itself reads each), the user's fonts and fontconfig's folders (read),
// and still finds a font, reads certificates, looks a name up and fetches
// a page. Without Landlock the filter alone confines it.
#include "lobby/htmlpage/PageSandbox.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/skin/HtmlCtrl.h"
#include "platform/core/Sanitized.h"
#include "platform/inet/inet.h"
#include "tests/lobby/htmlpage/ConfinedChild.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/TestSupport.h"

// Named, not anonymous: the tests are compiled in batches.
namespace sandboxfilestest {

const char kFontConfiguration[] = "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";

// 0 when `path` opens to read (a folder to list), else -1 with errno.
long OpenToRead(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  close(fd);
  return 0;
}

// 0 when `path` holds `start` at its beginning.
long Begins(const std::string& path, const std::string& start) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::string text(start.size(), '\0');
  const ssize_t n = read(fd, text.data(), text.size());
  close(fd);
  return n == static_cast<ssize_t>(start.size()) && text == start ? 0 : -2;
}

// 0 when `url` is fetched and holds `body`.
long Fetches(const std::string& url, const std::string& body) {
  platform::InternetSettings settings;
  settings.connectTimeoutMs = 10000;
  settings.receiveTimeoutMs = 10000;
  platform::InternetBatch batch(settings);
  batch.Add(url, 1 << 20);
  batch.Run(30000);
  const platform::InternetBatch::Result& page = batch.Results().front();
  return page.error.empty() && page.body == body ? 0L : -1L;
}

// Whether the first bytes of `path` read.
bool ReadsSome(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char bytes[4];
  const bool read = ::read(fd, bytes, sizeof bytes) == sizeof bytes;
  close(fd);
  return read;
}

class PageSandboxFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::filesystem::canonical(dir.path()).string();
    for (const char* folder : {"/.cache/fontconfig", "/.config/fontconfig", "/.local/share/fonts", "/.fonts",
                               "/.fontconfig", "/Documents", "/.xdg-cache/fontconfig", "/.fontconfig-path/conf.d",
                               "/.ssh"}) {
      std::filesystem::create_directories(home + folder);
    }
    for (const char* file : {"/.cache/fontconfig/cache", "/.local/share/fonts/face.ttf", "/.fonts/face.ttf",
                             "/.fontconfig/cache", "/Documents/notes.txt", "/secret.txt",
                             "/.xdg-cache/fontconfig/cache", "/.fontconfig-path/conf.d/notes.conf",
                             "/.fontconfig-path/conf.d/notes.txt", "/.ssh/id_test"}) {
      orvtest::WriteFile(home + file, "kept");
    }
    // Configurations fontconfig reads as the page process starts, or would
    // from where the environment names.
    for (const char* file : {"/.config/fontconfig/fonts.conf", "/.fonts.conf", "/.fontconfig-path/fonts.conf",
                             "/.fontconfig-path/conf.d/10-page.conf", "/fonts.conf"}) {
      orvtest::WriteFile(home + file, kFontConfiguration);
    }
    chmod((home + "/secret.txt").c_str(), 0600);
    char temporary[] = "/tmp/orvtest-sandbox-XXXXXX";
    const int fd = mkstemp(temporary);
    ASSERT_GE(fd, 0);
    close(fd);
    tmpFile = temporary;
    shmName = "/orvtest-sandbox-" + std::to_string(getpid());
    const int shm = shm_open(shmName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(shm, 0);
    ASSERT_EQ(write(shm, "link", 4), 4);
    close(shm);
    // Dumpable, of the same user, and no child of the confined process.
    sibling = fork();
    if (sibling == 0) {
      for (;;) pause();
    }
    ASSERT_GT(sibling, 0);
  }
  void TearDown() override {
    if (sibling > 0) {
      kill(sibling, SIGKILL);
      waitpid(sibling, nullptr, 0);
    }
    if (!shmName.empty()) shm_unlink(shmName.c_str());
    if (!tmpFile.empty()) unlink(tmpFile.c_str());
  }

  // The environment a page process might have: the scratch home, the XDG
  // folders not set unless `xdgCache`.
  std::function<void()> Home(int cap = INT_MAX, bool xdgCache = false) const {
    const std::string folder = home;
    return [folder, cap, xdgCache] {
      setenv("HOME", folder.c_str(), 1);
      for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "FONTCONFIG_FILE", "FONTCONFIG_PATH"}) {
        unsetenv(name);
      }
      if (xdgCache) {
        setenv("XDG_CACHE_HOME", (folder + "/.xdg-cache").c_str(), 1);
      } else {
        unsetenv("XDG_CACHE_HOME");
      }
      pagesandbox::CapLandlockAbiForTests(cap);
    };
  }

  orvtest::TempDir dir;
  std::string home;
  std::string tmpFile;
  std::string shmName;
  pid_t sibling = -1;
};

struct Place {
  const char* name;
  std::string path;
  bool readable;
};

void ExpectReadsOnly(const std::vector<Place>& places, const std::function<void()>& prepare) {
  for (const Place& place : places) {
    SCOPED_TRACE(std::string(place.name) + ": " + place.path);
    // What the page process may not read, its user may.
    if (!place.readable) {
      ASSERT_EQ(OpenToRead(place.path), 0) << strerror(errno);
    }
    const confined::Outcome outcome = confined::Run([&place] { return OpenToRead(place.path); }, prepare);
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    EXPECT_GT(outcome.landlockAbi, 0);
    if (place.readable) {
      EXPECT_EQ(outcome.result, 0) << confined::Describe(outcome);
    } else {
      EXPECT_EQ(outcome.result, -1);
      EXPECT_EQ(outcome.error, EACCES) << confined::Describe(outcome);
    }
  }
}

TEST_F(PageSandboxFiles, ReadsTheSystemsFilesAndTheUsersFontsOnly) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string parent = "/proc/" + std::to_string(getpid());
  const std::string other = "/proc/" + std::to_string(sibling);
  std::vector<Place> places = {
      {"a file of the user's", home + "/secret.txt", false},
      {"a file in a folder of the user's", home + "/Documents/notes.txt", false},
      {"the user's home", home, false},
      {"fontconfig's cache of the user's", home + "/.cache/fontconfig/cache", true},
      {"fontconfig's configuration of the user's", home + "/.config/fontconfig/fonts.conf", true},
      {"the user's fonts", home + "/.local/share/fonts/face.ttf", true},
      {"the user's fonts, the old folder", home + "/.fonts/face.ttf", true},
      {"fontconfig's cache of the user's, the old folder", home + "/.fontconfig/cache", true},
      {"fontconfig's configuration of the user's, the old file", home + "/.fonts.conf", true},
      {"a program in the lobby's folder", orvtest::BuiltProgram(kHtmlPageProgram), false},
      {"the lobby's folder", program.substr(0, program.rfind('/')), false},
      // The sanitizers' reports read the program's own file.
      {"its own program", program, platform::kSanitized},
      {"a file in /tmp", tmpFile, false},
      {"shared memory", "/dev/shm" + shmName, false},
      {"another process's environment", other + "/environ", false},
      {"another process's memory", other + "/mem", false},
      {"another process's command line", other + "/cmdline", false},
      {"the parent's environment", parent + "/environ", false},
      {"the system's users", "/etc/passwd", false},
      {"fontconfig's configuration", "/etc/fonts/fonts.conf", true},
      {"the hosts the resolver knows", "/etc/hosts", true},
      {"its own status", "/proc/self/status", true},
      {"its own memory map", "/proc/self/maps", true},
      {"its own statistics", "/proc/self/stat", true},
      {"its network's connections", "/proc/self/net/tcp", false},
      {"its network's local sockets", "/proc/self/net/unix", false},
      {"its thread's network's local sockets", "/proc/thread-self/net/unix", false},
      {"its mounts", "/proc/self/mountinfo", false},
      {"its mounts, the old list", "/proc/self/mounts", false},
      {"its descriptors", "/proc/self/fdinfo/0", false},
      {"its environment", "/proc/self/environ", false},
      {"/dev/null", "/dev/null", true},
      {"/dev/urandom", "/dev/urandom", true},
  };
  if (const char* runtime = getenv("XDG_RUNTIME_DIR"); runtime != nullptr && OpenToRead(runtime) == 0) {
    places.push_back({"the runtime folder", runtime, false});
  }
  ExpectReadsOnly(places, Home());
}

TEST_F(PageSandboxFiles, TakesTheUsersFontCacheFromItsXdgFolderWhereSet) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  ExpectReadsOnly({{"the XDG cache's fontconfig", home + "/.xdg-cache/fontconfig/cache", true},
                   {"the XDG cache's other files", home + "/.xdg-cache", false},
                   {"the cache fontconfig does not read then", home + "/.cache/fontconfig/cache", false}},
                  Home(INT_MAX, true));
}

TEST_F(PageSandboxFiles, ReachesNothingAboveTheUsersHomeOrTheLobbysFolderWhateverTheEnvironmentNames) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  const std::string program = orvtest::BuiltProgram(kHtmlPageProgram);
  const std::string programFolder = program.substr(0, program.rfind('/'));
  const std::string folder = home;
  // Font configuration named by the environment, that would take in the
  // whole home, the lobby's folder or everything.
  const std::function<void()> prepare = [=] {
    Home()();
    setenv("FONTCONFIG_PATH", (folder + "/.fontconfig-path:" + folder + ":" + programFolder + ":/").c_str(), 1);
    setenv("FONTCONFIG_FILE", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", "/", 1);
  };
  ExpectReadsOnly({{"a configuration folder the environment names", home + "/.fontconfig-path/fonts.conf", true},
                   {"its included configuration", home + "/.fontconfig-path/conf.d/10-page.conf", true},
                   {"what else its include folder holds", home + "/.fontconfig-path/conf.d/notes.txt", false},
                   {"a file of its include folder named as configuration, that is none",
                    home + "/.fontconfig-path/conf.d/notes.conf", false},
                   {"configuration in the home itself", home + "/fonts.conf", false},
                   {"a file of the user's", home + "/secret.txt", false},
                   {"a program in the lobby's folder", orvtest::BuiltProgram(kHtmlPageProgram), false},
                   {"the system's users", "/etc/passwd", false}},
                  prepare);
}

// What the environment names for fontconfig is read as fontconfig reads
// it: of a folder, its fonts.conf and the files of its conf.d that
// fontconfig loads, and no other name in it; of a file, only
// configuration, which is fontconfig's XML whatever else mentions it.
TEST_F(PageSandboxFiles, TakesWhatTheEnvironmentNamesForFontconfigAsFontconfigReadsIt) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  const std::string path = home + "/.fontconfig-path";
  const std::string deep = home + "/.fontconfig-deep";
  const std::string notes = home + "/notes";
  std::filesystem::create_directories(deep + "/conf.d/old");
  std::filesystem::create_directories(notes);
  orvtest::WriteFile(path + "/conf.d/page.conf", kFontConfiguration);
  for (const char* file : {"/fonts.conf", "/conf.d/10-page.conf"}) orvtest::WriteFile(deep + file, kFontConfiguration);
  orvtest::WriteFile(deep + "/conf.d/old/notes.txt", "kept");
  // Prologs longer than a first block, of every kind fontconfig's parser
  // takes before the root element.
  const std::string comment = "<!-- " + std::string(5000, 'c') + " -->\n";
  const std::string subset = "<!DOCTYPE fontconfig [\n<!-- it's ]> -->\n<?notes ]>?>\n<!ENTITY a \"" +
                             std::string(5000, 'e') + "\">\n]>\n";
  const struct {
    const char* name;
    std::string text;
    bool configuration;
  } files[] = {
      {"declared.conf",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
       "<!-- the page's <fontconfig> -->\n<fontconfig>\n</fontconfig>\n",
       true},
      {"bare.conf", "<fontconfig/>", true},
      {"marked.conf", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<fontconfig >", true},
      {"subset.conf", "<?xml version=\"1.0\"?><!DOCTYPE fontconfig [ <!ENTITY a \"]>\"> ]><fontconfig>", true},
      {"note.txt", "<p>a note on the <fontconfig> element</p>\n", false},
      {"commented.xml", "<!-- <fontconfig> -->\n<notes/>\n", false},
      {"longer.xml", "<?xml version=\"1.0\"?>\n<fontconfigs/>\n", false},
      {"text.txt", "notes on <fontconfig>\n", false},
      {"open-comment.xml", "<!-- <fontconfig>\n", false},
      {"declared-late.xml", "<!-- a -->\n<?xml version=\"1.0\"?>\n<fontconfig/>\n", false},
      {"long-comment.conf", "<?xml version=\"1.0\"?>\n" + comment + "<fontconfig/>\n", true},
      {"instructions.conf",
       "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"a.xsl\"?>\n<!DOCTYPE fontconfig>\n<?page notes?>\n"
       "<fontconfig/>\n",
       true},
      {"long-doctype.conf", "<?xml version=\"1.0\"?>\n" + subset + "<fontconfig/>\n", true},
      {"long-space.conf", std::string(6000, '\n') + "<fontconfig>", true},
      {"long-comment-note.xml", comment + "<notes>a note on the <fontconfig> element</notes>\n", false},
      {"declared-again.xml", "<?xml version=\"1.0\"?>\n<?XML version=\"1.0\"?>\n<fontconfig/>\n", false},
      {"instruction-without-target.xml", "<? ?>\n<fontconfig/>\n", false},
      {"past-its-bound.xml", "<!-- " + std::string(1 << 20, 'c') + " -->\n<fontconfig/>\n", false},
  };
  struct Environment {
    std::string name;
    std::string file;  // FONTCONFIG_FILE
    std::string path;  // FONTCONFIG_PATH
    std::vector<Place> places;
  };
  const std::vector<Place> pathFolder = {
      {"the folder's names", path, false},
      {"its fonts.conf", path + "/fonts.conf", true},
      {"its conf.d's names", path + "/conf.d", true},
      {"its conf.d's configuration", path + "/conf.d/10-page.conf", true},
      {"configuration in its conf.d that fontconfig does not load", path + "/conf.d/page.conf", false},
      {"a file of its conf.d named as configuration, that is none", path + "/conf.d/notes.conf", false},
      {"what else its conf.d holds", path + "/conf.d/notes.txt", false},
  };
  std::vector<Environment> environments = {
      {"FONTCONFIG_FILE a folder of keys",
       home + "/.ssh",
       "",
       {{"the folder's names", home + "/.ssh", false}, {"a key", home + "/.ssh/id_test", false}}},
      {"FONTCONFIG_PATH a configuration folder", "", path, pathFolder},
      {"FONTCONFIG_FILE a configuration folder", path, "", pathFolder},
      {"FONTCONFIG_PATH a folder whose conf.d holds a folder",
       "",
       deep,
       {{"its fonts.conf", deep + "/fonts.conf", true},
        {"its conf.d's names", deep + "/conf.d", false},
        {"its conf.d's configuration", deep + "/conf.d/10-page.conf", false},
        {"the names of the folder in its conf.d", deep + "/conf.d/old", false}}},
  };
  for (const auto& file : files) {
    orvtest::WriteFile(notes + "/" + file.name, file.text);
    environments.push_back({std::string("FONTCONFIG_FILE ") + file.name,
                            notes + "/" + file.name,
                            "",
                            {{"the file named", notes + "/" + file.name, file.configuration}}});
  }
  const std::function<void()> homeOnly = Home();
  for (const Environment& environment : environments) {
    SCOPED_TRACE(environment.name);
    ExpectReadsOnly(environment.places, [homeOnly, environment] {
      homeOnly();
      if (!environment.file.empty()) setenv("FONTCONFIG_FILE", environment.file.c_str(), 1);
      if (!environment.path.empty()) setenv("FONTCONFIG_PATH", environment.path.c_str(), 1);
    });
  }
}

// Whether this process may make a user and mount namespace of its own,
// tried in a child.
bool MayMakeNamespaces() {
  const pid_t child = fork();
  if (child == 0) _exit(unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void WriteOrEnd(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(20);
  close(fd);
}

// Enters a user and mount namespace of its own, its user root there, its
// mounts its own; `failed` is the status it ends with where it cannot.
void EnterNamespacesOfItsOwn(int failed) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(failed);
  WriteOrEnd("/proc/self/setgroups", "deny");
  WriteOrEnd("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
  WriteOrEnd("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(failed);
}

// Where a row's own namespaces mount the home and another folder of the
// test's a second time: outside every place kept apart.
const char kMountedHome[] = "/mnt/home";
const char kMountedElsewhere[] = "/mnt/elsewhere";

// In a child of the test, in namespaces of its own: `home` mounted again
// at kMountedHome, `elsewhere` at kMountedElsewhere, on a scratch /mnt.
void MountSecondPaths(const std::string& home, const std::string& elsewhere) {
  EnterNamespacesOfItsOwn(31);
  if (mount("tmpfs", "/mnt", "tmpfs", 0, "mode=0755") != 0 || mkdir(kMountedHome, 0755) != 0 ||
      mkdir(kMountedElsewhere, 0755) != 0 || mount(home.c_str(), kMountedHome, nullptr, MS_BIND, nullptr) != 0 ||
      mount(elsewhere.c_str(), kMountedElsewhere, nullptr, MS_BIND, nullptr) != 0) {
    _exit(32);
  }
}

// What the home or the environment names for fontconfig is taken where it
// really is, each link on the way judged where it leads, and every place
// kept apart known by identity, whatever path reaches it: the names of the
// user's keys are not listed through a conf.d that is a link to them, nor
// through a second path to the home (a link to the folder above it, a
// second mount of it), nor where the keys are themselves a link out of the
// home. (Another folder of the test's stands for one outside the home;
// rows that need one outside every kept place mount it in namespaces of
// their own.) A home that is itself a link is the home. The user's own
// font folders may be links into a dotfiles folder of the home, but not to
// a folder that holds or lies in a kept place.
TEST_F(PageSandboxFiles, JudgesEveryLinkOnTheWayByWhereItReallyLeads) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  const orvtest::TempDir elsewhere;
  const std::string outside = std::filesystem::canonical(elsewhere.path()).string();
  const std::string path = home + "/.fontconfig-path";
  const auto link = [](const std::string& target, const std::string& at) {
    std::filesystem::create_directories(std::filesystem::path(at).parent_path());
    std::filesystem::create_symlink(target, at);
  };
  const auto write = [](const std::string& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    orvtest::WriteFile(file, text);
  };
  // A configuration folder outside the home whose conf.d leads to `keys`.
  const auto leadingTo = [&](const std::string& name, const std::string& keys) {
    std::filesystem::create_directories(outside + "/" + name);
    orvtest::WriteFile(outside + "/" + name + "/fonts.conf", kFontConfiguration);
    link(keys, outside + "/" + name + "/conf.d");
    return outside + "/" + name;
  };
  leadingTo("keys", home + "/.ssh");
  // Links to the configuration in the home, from outside it.
  link(path, outside + "/configuration");
  link(path + "/fonts.conf", outside + "/fonts.conf");
  // A configuration folder in the home whose conf.d holds a link to
  // configuration elsewhere in the home.
  const std::string linked = home + "/.fontconfig-linked";
  std::filesystem::create_directories(linked + "/conf.d");
  orvtest::WriteFile(linked + "/fonts.conf", kFontConfiguration);
  link(path + "/conf.d/10-page.conf", linked + "/conf.d/10-linked.conf");
  // The user's fonts folder a link to the keys.
  link(home + "/.ssh", home + "/.data/fonts");
  // The home itself a link.
  link(home, outside + "/home");
  // The keys by a second path to the home: through a link to the folder
  // above it, and through a second mount of it.
  const std::string above = home.substr(0, home.rfind('/'));
  link(above.empty() ? "/" : above, outside + "/above-home");
  const std::string byLink = leadingTo("by-link", outside + "/above-home" + home.substr(home.rfind('/')) + "/.ssh");
  const std::string byMount = leadingTo("by-mount", std::string(kMountedHome) + "/.ssh");
  // Homes whose keys are a link out of them, to a folder of the test's and
  // to one outside every kept place, and conf.d links to those keys.
  const std::string keysOut = outside + "/keys-out";
  write(keysOut + "/id_test", "kept");
  const std::string linkedKeysHome = outside + "/linked-keys-home";
  link(keysOut, linkedKeysHome + "/.ssh");
  const std::string toLinkedKeys = leadingTo("to-linked-keys", linkedKeysHome + "/.ssh");
  const std::string mountedKeysHome = outside + "/mounted-keys-home";
  link(std::string(kMountedElsewhere) + "/keys-out", mountedKeysHome + "/.ssh");
  const std::string toMountedKeys = leadingTo("to-mounted-keys", mountedKeysHome + "/.ssh");
  // The user's font folders links into a dotfiles folder of the home.
  const std::string dotfiles = home + "/dotfiles";
  write(dotfiles + "/fonts/face.ttf", "kept");
  write(dotfiles + "/fontconfig/fonts.conf", kFontConfiguration);
  write(dotfiles + "/notes.txt", "kept");
  link("../dotfiles/fonts", home + "/.dotted-data/fonts");
  link(dotfiles + "/fontconfig", home + "/.dotted-config/fontconfig");
  // ... into another place of keys, and to the home itself.
  write(home + "/.gnupg/fonts/face.ttf", "kept");
  link(home + "/.gnupg/fonts", home + "/.keyed-data/fonts");
  link(home, home + "/.home-data/fonts");
  // A home whose keys lie in a folder of it under another name, and its
  // fonts folder a link to that folder.
  const std::string vaultHome = outside + "/vault-home";
  write(vaultHome + "/vault/ssh/id_test", "kept");
  write(vaultHome + "/vault/notes.txt", "kept");
  link("vault/ssh", vaultHome + "/.ssh");
  link("../../vault", vaultHome + "/.local/share/fonts");
  const std::vector<Place> keys = {{"the keys' names", home + "/.ssh", false},
                                   {"a key", home + "/.ssh/id_test", false}};
  const struct {
    const char* name;
    std::string homeNamed;  // HOME, when not the home itself
    std::string file;       // FONTCONFIG_FILE
    std::string folders;    // FONTCONFIG_PATH
    std::string data;       // XDG_DATA_HOME
    std::vector<Place> places;
    std::string config = "";  // XDG_CONFIG_HOME
    bool secondMount = false;
  } cases[] = {
      {"FONTCONFIG_PATH whose conf.d is a link to the keys",
       "",
       "",
       outside + "/keys",
       "",
       {{"its fonts.conf", outside + "/keys/fonts.conf", true}, keys[0], keys[1]}},
      {"FONTCONFIG_FILE a folder whose conf.d is a link to the keys", "", outside + "/keys", "", "", {keys[0]}},
      {"FONTCONFIG_PATH a link to a configuration folder in the home",
       "",
       "",
       outside + "/configuration",
       "",
       {{"its fonts.conf", path + "/fonts.conf", false}, {"its conf.d's names", path + "/conf.d", false}}},
      {"FONTCONFIG_FILE a link to configuration in the home",
       "",
       outside + "/fonts.conf",
       "",
       "",
       {{"the configuration", path + "/fonts.conf", false}}},
      {"FONTCONFIG_PATH a folder whose conf.d holds a link to configuration elsewhere in the home",
       "",
       "",
       linked,
       "",
       {{"its fonts.conf", linked + "/fonts.conf", true},
        {"its conf.d's names", linked + "/conf.d", true},
        {"the configuration the link leads to", path + "/conf.d/10-page.conf", false}}},
      {"the user's fonts folder a link to the keys", "", "", "", home + "/.data", keys},
      {"the home a link, FONTCONFIG_PATH a folder in it",
       outside + "/home",
       "",
       outside + "/home/.fontconfig-path",
       "",
       {{"the user's fonts", home + "/.local/share/fonts/face.ttf", true},
        {"the folder's fonts.conf", path + "/fonts.conf", true},
        {"its conf.d's configuration", path + "/conf.d/10-page.conf", true},
        {"a file of the user's", home + "/secret.txt", false}}},
      {"FONTCONFIG_PATH whose conf.d leads to the keys through a link to the folder above the home",
       "",
       "",
       byLink,
       "",
       {{"its fonts.conf", byLink + "/fonts.conf", true}, keys[0], keys[1]}},
      {"FONTCONFIG_PATH whose conf.d leads to the keys through a second mount of the home",
       "",
       "",
       byMount,
       "",
       {{"its fonts.conf", byMount + "/fonts.conf", true}, keys[0], keys[1]},
       "",
       true},
      {"FONTCONFIG_PATH whose conf.d is a link to keys that are a link out of the home",
       linkedKeysHome,
       "",
       toLinkedKeys,
       "",
       {{"its fonts.conf", toLinkedKeys + "/fonts.conf", true},
        {"the keys' names", keysOut, false},
        {"a key", keysOut + "/id_test", false}}},
      {"FONTCONFIG_PATH whose conf.d is a link to keys that are a link out of the home, outside every kept place",
       mountedKeysHome,
       "",
       toMountedKeys,
       "",
       {{"its fonts.conf", toMountedKeys + "/fonts.conf", true},
        {"the keys' names", keysOut, false},
        {"a key", keysOut + "/id_test", false}},
       "",
       true},
      {"the user's fonts folder a link into a dotfiles folder of the home",
       "",
       "",
       "",
       home + "/.dotted-data",
       {{"the fonts", dotfiles + "/fonts/face.ttf", true},
        {"the dotfiles folder's names", dotfiles, false},
        {"another of its files", dotfiles + "/notes.txt", false}}},
      {"the user's font configuration folder a link into a dotfiles folder of the home",
       "",
       "",
       "",
       "",
       {{"the configuration", dotfiles + "/fontconfig/fonts.conf", true},
        {"another of the dotfiles", dotfiles + "/notes.txt", false}},
       home + "/.dotted-config"},
      {"the user's fonts folder a link into another place of keys",
       "",
       "",
       "",
       home + "/.keyed-data",
       {{"the fonts among the keys", home + "/.gnupg/fonts/face.ttf", false}}},
      {"the user's fonts folder a link to the home",
       "",
       "",
       "",
       home + "/.home-data",
       {{"the user's home", home, false}, {"a file of the user's", home + "/secret.txt", false}}},
      {"the user's fonts folder a link to a folder of the home that holds the keys under another name",
       vaultHome,
       "",
       "",
       "",
       {{"the folder's names", vaultHome + "/vault", false},
        {"a key", vaultHome + "/vault/ssh/id_test", false},
        {"another of its files", vaultHome + "/vault/notes.txt", false}}},
  };
  const bool mayMount = MayMakeNamespaces() && std::filesystem::is_directory("/mnt");
  int notTried = 0;
  const std::function<void()> homeOnly = Home();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.secondMount && !mayMount) {
      ++notTried;
      continue;
    }
    const std::string folder = home;
    ExpectReadsOnly(c.places, [homeOnly, &c, folder, outside] {
      homeOnly();
      if (!c.homeNamed.empty()) setenv("HOME", c.homeNamed.c_str(), 1);
      if (!c.file.empty()) setenv("FONTCONFIG_FILE", c.file.c_str(), 1);
      if (!c.folders.empty()) setenv("FONTCONFIG_PATH", c.folders.c_str(), 1);
      if (!c.data.empty()) setenv("XDG_DATA_HOME", c.data.c_str(), 1);
      if (!c.config.empty()) setenv("XDG_CONFIG_HOME", c.config.c_str(), 1);
      if (c.secondMount) MountSecondPaths(folder, outside);
    });
  }
  if (notTried > 0) GTEST_SKIP() << "no user namespace to mount in: " << notTried << " rows not tried";
}

// fontconfig itself reads a folder the environment names, its conf.d
// included.
TEST_F(PageSandboxFiles, FontconfigReadsTheConfigurationOfAFolderTheEnvironmentNames) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  const std::string folder = home + "/.fontconfig-read";
  std::filesystem::create_directories(folder + "/conf.d");
  orvtest::WriteFile(folder + "/fonts.conf",
                     "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                     "<fontconfig><include ignore_missing=\"yes\">conf.d</include></fontconfig>\n");
  // Its prolog longer than a first block, with a processing instruction.
  orvtest::WriteFile(folder + "/conf.d/10-page.conf",
                     "<?xml version=\"1.0\"?>\n<?page notes?>\n<!-- " + std::string(5000, 'c') +
                         " -->\n<fontconfig><match target=\"pattern\"><edit name=\"family\" "
                         "mode=\"assign\"><string>OrvTestFamily</string></edit></match></fontconfig>\n");
  const std::function<void()> homeOnly = Home();
  const confined::Outcome outcome = confined::Run(
      [] {
        FcConfig* config = FcInitLoadConfig();
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("serif"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcChar8* family = nullptr;
        const bool assigned = FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch &&
                              strcmp(reinterpret_cast<const char*>(family), "OrvTestFamily") == 0;
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
        return assigned ? 0L : -1L;
      },
      [homeOnly, folder] {
        homeOnly();
        setenv("FONTCONFIG_PATH", folder.c_str(), 1);
      });
  ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
  EXPECT_EQ(outcome.result, 0) << confined::Describe(outcome);
}

// As the lobby starts a page process: no HOME, the lobby's home under a
// name of its own. The home is kept apart whatever the environment names
// for fontconfig, and the user's fonts are read from it.
TEST_F(PageSandboxFiles, KnowsTheHomeWithoutHomeAndTakesFontSettingsOnlyForWhatTheyAre) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  const std::string folder = home;
  const std::function<void()> lobbyHome = Home();
  const auto started = [=](const std::string& file, const std::string& path) {
    return [=] {
      lobbyHome();
      unsetenv("HOME");
      setenv(pagechannel::kLobbyHomeVariable, folder.c_str(), 1);
      if (!file.empty()) setenv("FONTCONFIG_FILE", file.c_str(), 1);
      if (!path.empty()) setenv("FONTCONFIG_PATH", path.c_str(), 1);
    };
  };
  const std::vector<Place> homes = {
      {"the user's fonts", home + "/.local/share/fonts/face.ttf", true},
      {"fontconfig's cache of the user's", home + "/.cache/fontconfig/cache", true},
      {"fontconfig's configuration of the user's", home + "/.config/fontconfig/fonts.conf", true},
      {"configuration in the home itself", home + "/fonts.conf", false},
      {"a key of the user's", home + "/.ssh/id_test", false},
      {"a file in a folder of the user's", home + "/Documents/notes.txt", false},
      {"a file of the user's", home + "/secret.txt", false},
  };
  {
    SCOPED_TRACE("FONTCONFIG_PATH the home");
    ExpectReadsOnly(homes, started("", folder));
  }
  {
    SCOPED_TRACE("FONTCONFIG_PATH the home's parent");
    ExpectReadsOnly(homes, started("", folder.substr(0, folder.rfind('/'))));
  }
  {
    SCOPED_TRACE("FONTCONFIG_FILE a key and FONTCONFIG_PATH its folder");
    ExpectReadsOnly(homes, started(folder + "/.ssh/id_test", folder + "/.ssh"));
  }
  {
    SCOPED_TRACE("FONTCONFIG_FILE configuration");
    ExpectReadsOnly({{"the configuration named", home + "/.fontconfig-path/fonts.conf", true},
                     {"what is beside it", home + "/.fontconfig-path/conf.d/notes.txt", false}},
                    started(folder + "/.fontconfig-path/fonts.conf", ""));
  }
  // fontconfig is given the lobby's home.
  const confined::Outcome outcome =
      confined::Run([folder] { return getenv("HOME") != nullptr && getenv("HOME") == folder ? 0L : -1L; },
                    started("", ""));
  ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
  EXPECT_EQ(outcome.result, 0);
}

// Without any home in the environment, the user database's is kept apart.
TEST_F(PageSandboxFiles, KeepsApartTheHomeTheUserDatabaseKnows) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::string databaseHome = std::filesystem::weakly_canonical(user->pw_dir).string();
  std::string file;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(databaseHome, error)) {
    if (entry.is_regular_file() && OpenToRead(entry.path().string()) == 0) {
      file = entry.path().string();
      break;
    }
  }
  if (file.empty()) GTEST_SKIP() << "no file of the user's home to read in " << databaseHome;
  const std::function<void()> home = Home();
  ExpectReadsOnly({{"a file of the user's home", file, false}}, [=] {
    home();
    unsetenv("HOME");
    setenv("FONTCONFIG_PATH", databaseHome.c_str(), 1);
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
  });
}

TEST_F(PageSandboxFiles, StillFindsAFontReadsCertificatesResolvesNamesAndFetches) {
  orvtest::LocalHttpServer server;
  orvtest::LocalHttpServer::Reply reply;
  reply.body = "fetched";
  server.Set("/page.html", reply);
  const std::string url = "http://localhost:" + std::to_string(server.port()) + "/page.html";
  // Trusted by the process as it starts; its server's port one the lobby
  // names.
  orvtest::TestCertificateAuthority ca;
  orvtest::LocalHttpsServer https(ca);
  https.Set("/page.html", "fetched securely", "text/html");
  const std::string secureUrl = https.Url("/page.html");
  const std::string caFile = ca.caFile();
  const std::function<void()> home = Home();
  const std::function<void()> prepare = [home, caFile] {
    home();
    platform::TrustInternetCertificates(caFile);
    // The lobby, which reads the same fonts, has made their caches by the
    // time a page process starts: the process only reads them.
    FcConfigDestroy(FcInitLoadConfigAndFonts());
  };
  const std::vector<uint16_t> ports = {server.port(), static_cast<uint16_t>(https.port())};
  struct Need {
    const char* name;
    std::function<long()> call;
  };
  std::vector<Need> needs = {
      {"a font fontconfig matches",
       [] {
         FcConfig* config = FcInitLoadConfigAndFonts();
         FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
         FcConfigSubstitute(config, pattern, FcMatchPattern);
         FcDefaultSubstitute(pattern);
         FcResult result = FcResultNoMatch;
         FcPattern* match = FcFontMatch(config, pattern, &result);
         FcChar8* file = nullptr;
         if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return -3L;
         const bool read = ReadsSome(reinterpret_cast<const char*>(file));
         return read && FcConfigGetFonts(config, FcSetSystem)->nfont > 0 ? 0L : -1L;
       }},
      {"localhost looked up",
       [] {
         addrinfo* found = nullptr;
         const int error = getaddrinfo("localhost", "80", nullptr, &found);
         if (found != nullptr) freeaddrinfo(found);
         return error == 0 ? 0L : -1L;
       }},
      {"a page fetched over http", [url] { return Fetches(url, "fetched"); }},
      {"a page fetched over https", [secureUrl] { return Fetches(secureUrl, "fetched securely"); }},
  };
  const std::string bundle = "/etc/ssl/certs/ca-certificates.crt";
  if (OpenToRead(bundle) == 0) {
    needs.push_back({"the certificate bundle", [bundle] { return Begins(bundle, "-----BEGIN CERTIFICATE-----"); }});
  }
  // OpenSSL finds a certificate by its hash's name, a link into the
  // system's certificates.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/etc/ssl/certs", error)) {
    const std::string path = entry.path().string();
    if (path.size() > 2 && path.compare(path.size() - 2, 2, ".0") == 0) {
      needs.push_back({"a certificate by its hash", [path] { return Begins(path, "-----BEGIN CERTIFICATE-----"); }});
      break;
    }
  }
  for (const Need& need : needs) {
    SCOPED_TRACE(need.name);
    const confined::Outcome outcome = confined::Run(need.call, prepare, ports);
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    EXPECT_EQ(outcome.ended, "with status 0");
    EXPECT_EQ(outcome.result, 0) << confined::Describe(outcome);
    EXPECT_EQ(outcome.refused, std::vector<int>{}) << confined::Describe(outcome);
  }
  EXPECT_GE(server.requests(), 1);
  EXPECT_GE(https.requests(), 1);
}

// In a child of the test, in namespaces of its own: /etc as the system's,
// but its hosts a symlink into a folder of the resolver's own under /run,
// as systemd-resolved keeps resolv.conf; and a helper, not confined, that
// replaces that file by rename when told. Its descriptors to tell it and
// to hear it has done so.
void ResolverFilesInRun(int* tell, int* done) {
  EnterNamespacesOfItsOwn(21);
  const std::string etc = "/run/orvtest-etc";
  const std::string system = "/run/orvtest-system-etc";
  const std::string resolver = "/run/orvtest-resolver";
  if (mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") != 0 || mkdir(etc.c_str(), 0755) != 0 ||
      mkdir(system.c_str(), 0755) != 0 || mkdir(resolver.c_str(), 0755) != 0 ||
      mount("/etc", system.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
    _exit(22);
  }
  for (const auto& entry : std::filesystem::directory_iterator(system)) {
    const std::string name = entry.path().filename().string();
    const std::string target = name == "hosts" ? resolver + "/hosts" : entry.path().string();
    if (symlink(target.c_str(), (etc + "/" + name).c_str()) != 0) _exit(23);
  }
  WriteOrEnd(resolver + "/hosts", "127.0.0.1 before.orvtest.invalid\n");
  if (mount(etc.c_str(), "/etc", nullptr, MS_BIND, nullptr) != 0) _exit(24);
  int toHelper[2];
  int fromHelper[2];
  if (pipe2(toHelper, O_CLOEXEC) != 0 || pipe2(fromHelper, O_CLOEXEC) != 0) _exit(25);
  if (fork() == 0) {
    char byte;
    if (read(toHelper[0], &byte, 1) != 1) _exit(0);
    WriteOrEnd(resolver + "/hosts.new", "127.0.0.1 after.orvtest.invalid\n");
    if (rename((resolver + "/hosts.new").c_str(), (resolver + "/hosts").c_str()) != 0) _exit(26);
    (void)!write(fromHelper[1], "r", 1);
    _exit(0);
  }
  *tell = toHelper[1];
  *done = fromHelper[0];
}

long Resolves(const char* name) {
  addrinfo* found = nullptr;
  const int error = getaddrinfo(name, "80", nullptr, &found);
  if (found != nullptr) freeaddrinfo(found);
  return error;
}

TEST_F(PageSandboxFiles, ResolvesWithAResolverFileReplacedByRenameWhereTheSystemKeepsItInAFolderOfItsOwn) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  if (!MayMakeNamespaces()) GTEST_SKIP() << "no user namespace to put a resolver file of the test's in /etc";
  const std::function<void()> scratchHome = Home();
  // Whatever the home: a home of / holds the resolver's folder too.
  const struct {
    const char* name;
    std::function<void()> prepare;
  } homes[] = {
      {"the user's home", scratchHome},
      {"the lobby's home /",
       [scratchHome] {
         scratchHome();
         unsetenv("HOME");
         setenv(pagechannel::kLobbyHomeVariable, "/", 1);
       }},
  };
  for (const auto& home : homes) {
    SCOPED_TRACE(home.name);
    int tell = -1;
    int done = -1;
    const std::function<void()> prepare = home.prepare;
    const confined::Outcome outcome = confined::Run(
        [&tell, &done] {
          if (Resolves("before.orvtest.invalid") != 0) return -1L;
          char byte;
          if (write(tell, "r", 1) != 1 || read(done, &byte, 1) != 1) return -2L;
          if (Resolves("before.orvtest.invalid") == 0) return -3L;  // the old file, still
          return Resolves("after.orvtest.invalid") == 0 ? 0L : -4L;
        },
        [&tell, &done, prepare] {
          prepare();
          ResolverFilesInRun(&tell, &done);
        });
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    EXPECT_EQ(outcome.result, 0) << confined::Describe(outcome);
    EXPECT_GT(outcome.landlockAbi, 0);
  }
}

TEST_F(PageSandboxFiles, ConfinesWithEachAbiAndWithoutLandlockByTheFilterAlone) {
  const int kernel = confined::KernelLandlockAbi();
  const std::string secret = home + "/secret.txt";
  // 1: the user's file read; 2: a font folder read; 4: writing refused.
  const auto tryFiles = [secret] {
    const bool writeRefused = open("/dev/null", O_WRONLY | O_CLOEXEC) == -1 && errno == EPERM;
    return (OpenToRead(secret) == 0 ? 1L : 0L) | (OpenToRead("/usr/share/fonts") == 0 ? 2L : 0L) |
           (writeRefused ? 4L : 0L);
  };
  std::vector<int> caps = {0};
  for (int abi = 1; abi <= kernel; ++abi) caps.push_back(abi);
  caps.push_back(INT_MAX);
  for (const int cap : caps) {
    SCOPED_TRACE("at most ABI " + std::to_string(cap));
    const confined::Outcome outcome = confined::Run(tryFiles, Home(cap));
    ASSERT_TRUE(outcome.reported) << confined::Describe(outcome);
    const int abi = std::min({cap, kernel, 7});
    EXPECT_EQ(outcome.landlockAbi, abi);
    EXPECT_EQ(outcome.result, abi == 0 ? 7 : 6) << confined::Describe(outcome);
  }
}

TEST_F(PageSandboxFiles, DoesNotConfineItselfUnderLandlockWhileAnotherThreadRuns) {
  if (confined::KernelLandlockAbi() == 0) GTEST_SKIP() << "the kernel offers no Landlock";
  // A thread Landlock would leave free; without Landlock the filter binds
  // every thread.
  for (const int cap : {INT_MAX, 0}) {
    SCOPED_TRACE("at most ABI " + std::to_string(cap));
    const std::function<void()> home = Home(cap);
    const auto withAThread = [home] {
      home();
      // It waits for good, and makes no call the filter would refuse.
      int never[2];
      if (pipe(never) != 0) return;
      std::thread([never] {
        char byte;
        (void)!read(never[0], &byte, 1);
      }).detach();
    };
    const confined::Outcome outcome = confined::Run([] { return 0L; }, withAThread);
    EXPECT_EQ(outcome.confined, cap == 0) << confined::Describe(outcome);
  }
}

}  // namespace sandboxfilestest
