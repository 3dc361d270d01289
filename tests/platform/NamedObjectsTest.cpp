#include "platform/core/NamedObjects.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/UserFolders.h"
#include "platform/core/core.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HangBound.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestSupport.h"

namespace {

class NamedObjectsTest : public ::testing::Test {
 protected:
  // Names of this test run only: shared memory names are machine-wide.
  std::string Name(const char* what) const { return std::string("orv-test-") + std::to_string(getpid()) + "-" + what; }
  // Starts the helper and waits for its report.
  std::string StartHelper(orvtest::ChildProcess* child, const char* mode, const std::string& name) {
    const std::string ready = dir_ / (std::string(mode) + std::to_string(++started_) + ".ready");
    EXPECT_TRUE(child->Start({helper_, mode, name, ready}));
    orvtest::WaitUntil([&] { return !orvtest::ReadFile(ready).empty(); }, orvtest::kHangMs);
    return orvtest::ReadFile(ready);
  }
  // The lock file of a mutex, and the names of those in the folder.
  std::string MutexFile(const std::string& name) const {
    return dir_ / ("orv/" + platform::ObjectFileName("mutex.", name, 200));
  }
  std::vector<std::string> MutexFiles() const { return platform::FolderEntries(dir_ / "orv", "mutex."); }
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  static std::string ShmPath(const std::string& name) {
    return "/dev/shm/orv." + std::to_string(geteuid()) + "." + name;
  }

  int started_ = 0;
  orvtest::TempDir dir_;
  orvtest::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.path()};
  std::string helper_ = orvtest::BuiltProgram("orv_proc_helper");
};

// New or already there, as the caller sees it.
DWORD CreateState(HANDLE* h, const std::string& name) {
  SetLastError(12345);
  *h = CreateMutex(nullptr, FALSE, name.c_str());
  EXPECT_NE(nullptr, *h);
  return GetLastError();
}

TEST_F(NamedObjectsTest, MutexExistsWhileAnyHandleIsOpen) {
  const std::string name = "Orv-GameLobby@OrvComp";
  HANDLE first, second, third;
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateState(&first, name));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), CreateState(&second, name));
  CloseHandle(first);
  // The second handle still keeps it.
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), CreateState(&third, name));
  CloseHandle(second);
  CloseHandle(third);
  // Testing for a mutex leaves none behind.
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateState(&first, name));
  CloseHandle(first);
  // Names differ by every byte, including case and long names.
  HANDLE a, b, c;
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateState(&a, "GameMutexName_x"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateState(&b, "gamemutexname_x"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateState(&c, std::string(300, 'n') + "/../碧"));
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
  EXPECT_EQ(nullptr, CreateMutex(nullptr, FALSE, nullptr));
  EXPECT_EQ(nullptr, CreateMutex(nullptr, FALSE, ""));
}

TEST_F(NamedObjectsTest, SecondProcessSeesTheMutexUntilItsHolderDies) {
  const std::string name = "GameMutexName_OrvGame_1_2";
  orvtest::ChildProcess holder;
  ASSERT_EQ("new", StartHelper(&holder, "mutex", name));
  HANDLE h;
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), CreateState(&h, name));
  CloseHandle(h);
  holder.Kill();
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateState(&h, name));

  // And the other way round, while we hold it.
  orvtest::ChildProcess second;
  EXPECT_EQ("exists", StartHelper(&second, "mutex", name));
  CloseHandle(h);
}

TEST_F(NamedObjectsTest, TheLockFileGoesWithTheLastHandle) {
  const std::string name = "GameMutexName_OrvGame_3_4";
  HANDLE first, second, third;
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateState(&first, name));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), CreateState(&second, name));
  ASSERT_TRUE(Exists(MutexFile(name)));
  CloseHandle(first);
  EXPECT_TRUE(Exists(MutexFile(name))) << "the second handle still holds it";
  CloseHandle(second);
  EXPECT_FALSE(Exists(MutexFile(name)));
  // A file removed behind the holder's back: a new mutex of the name is made,
  // and closing the old handle leaves the new file alone.
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateState(&first, name));
  ASSERT_EQ(0, unlink(MutexFile(name).c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), CreateState(&third, name));
  CloseHandle(first);
  EXPECT_TRUE(Exists(MutexFile(name)));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), CreateState(&second, name));
  CloseHandle(second);
  CloseHandle(third);
  EXPECT_TRUE(MutexFiles().empty());
}

// A process that ends with its handle open removes its file; one that is
// killed leaves it, and the next process to make a mutex sweeps it, but
// never the file of a live holder.
TEST_F(NamedObjectsTest, FilesOfEndedProcessesGoAndThoseOfLiveHoldersStay) {
  orvtest::ChildProcess killed;
  ASSERT_EQ("new", StartHelper(&killed, "mutex", "killed"));
  killed.Kill();
  ASSERT_TRUE(Exists(MutexFile("killed")));
  orvtest::ChildProcess live;
  ASSERT_EQ("new", StartHelper(&live, "mutex", "live"));
  // A link is no lock file: neither it nor what it names goes.
  orvtest::WriteFile(dir_ / "target", "kept");
  ASSERT_EQ(0, symlink((dir_ / "target").c_str(), (dir_ / "orv/mutex.link").c_str()));

  orvtest::ChildProcess ended;
  ASSERT_EQ("new", StartHelper(&ended, "mutex-return", "ended"));
  EXPECT_EQ(0, ended.Wait(orvtest::kHangMs));
  EXPECT_FALSE(Exists(MutexFile("ended")));
  EXPECT_FALSE(Exists(MutexFile("killed")));
  EXPECT_TRUE(Exists(MutexFile("live")));
  EXPECT_EQ("kept", orvtest::ReadFile(dir_ / "orv/mutex.link"));
  HANDLE h;
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), CreateState(&h, "live"));
  CloseHandle(h);
  live.Kill();
}

// Handles made and closed at once on several threads: while a handle that
// made the mutex is open, no other handle makes it again, even when a file
// is removed just as another thread opens it.
TEST_F(NamedObjectsTest, AMutexIsMadeByOneHandleAtATimeWhileFilesComeAndGo) {
  const std::string name = "GameMutexName_race";
  std::atomic<int> makers{0};
  std::atomic<int> twice{0};
  std::atomic<int> failed{0};
  auto churn = [&] {
    for (int round = 0; round < 5000; ++round) {
      HANDLE h = CreateMutex(nullptr, FALSE, name.c_str());
      if (h == nullptr) {
        ++failed;
        continue;
      }
      const bool made = GetLastError() == ERROR_SUCCESS;
      if (made && makers.fetch_add(1) != 0) ++twice;
      if (made) --makers;
      CloseHandle(h);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(churn);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, twice.load());
  EXPECT_EQ(0, failed.load());
  EXPECT_TRUE(MutexFiles().empty());
}

TEST_F(NamedObjectsTest, RunTimeFolderOpenToOthersIsRefused) {
  ASSERT_EQ(0, mkdir((dir_ / "orv").c_str(), 0755));
  EXPECT_EQ("", platform::RuntimeFolder());
  SetLastError(0);
  EXPECT_EQ(nullptr, CreateMutex(nullptr, FALSE, "x"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST_F(NamedObjectsTest, MappingWrittenByOneProcessIsReadByAnother) {
  const std::string name = Name("link");
  HANDLE map = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, name.c_str());
  ASSERT_NE(nullptr, map);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  auto* view = static_cast<BYTE*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(nullptr, view);
  std::string written(1024, '\0');
  for (int i = 0; i < 1024; ++i) written[i] = static_cast<char>(i * 13 + 5);
  memcpy(view, written.data(), 1024);
  EXPECT_TRUE(UnmapViewOfFile(view));

  // Only its owner may read or write it.
  struct stat st;
  ASSERT_EQ(0, stat(ShmPath(name).c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_EQ(geteuid(), st.st_uid);

  const std::string out = dir_ / "read";
  orvtest::ChildProcess reader;
  ASSERT_TRUE(reader.Start({helper_, "map-read", name, out}));
  EXPECT_EQ(0, reader.Wait(orvtest::kHangMs));
  EXPECT_EQ(written, orvtest::ReadFile(out));

  // A second create in the same name reports it and shares the memory.
  HANDLE again = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  const auto* shared = static_cast<const char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(nullptr, shared);
  EXPECT_EQ(written, std::string(shared, 1024));

  // Closing the creator removes the name; open views and handles stay.
  CloseHandle(map);
  SetLastError(0);
  EXPECT_EQ(nullptr, OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_EQ(written, std::string(shared, 1024));
  EXPECT_TRUE(UnmapViewOfFile(shared));
  CloseHandle(again);
}

TEST_F(NamedObjectsTest, MappingOfARunningGameIsReportedAsExisting) {
  const std::string name = Name("game");
  orvtest::ChildProcess creator;
  ASSERT_EQ("new", StartHelper(&creator, "map-create", name));
  HANDLE map = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, name.c_str());
  ASSERT_NE(nullptr, map);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  const auto* view = static_cast<const BYTE*>(MapViewOfFile(map, FILE_MAP_READ, 0, 0, 1024));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(static_cast<BYTE>(100 * 7 + 1), view[100]);
  UnmapViewOfFile(view);
  CloseHandle(map);
  // Not the creator's handle: the name stays for the game.
  HANDLE open = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
  EXPECT_NE(nullptr, open);
  CloseHandle(open);
  creator.Kill();
  shm_unlink(("/orv." + std::to_string(geteuid()) + "." + name).c_str());  // a killed creator cannot
}

TEST_F(NamedObjectsTest, MappingOthersCouldReadIsRefused) {
  const std::string name = Name("loose");
  const std::string shmName = "/orv." + std::to_string(geteuid()) + "." + name;
  const int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, fchmod(fd, 0644));
  ASSERT_EQ(0, ftruncate(fd, 1024));
  close(fd);
  SetLastError(0);
  EXPECT_EQ(nullptr, CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, name.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_EQ(nullptr, OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  shm_unlink(shmName.c_str());
}

TEST_F(NamedObjectsTest, MappingCannotBeOpenedByAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string name = Name("private");
  HANDLE map = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, name.c_str());
  ASSERT_NE(nullptr, map);
  const std::string path = ShmPath(name);
  // Root passes every permission check: become nobody in a child.
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int fd = open(path.c_str(), O_RDONLY);
    _exit(fd < 0 && errno == EACCES ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CloseHandle(map);
}

TEST_F(NamedObjectsTest, BadMappingRequestsFailCleanly) {
  const std::string name = Name("bad");
  EXPECT_EQ(nullptr, CreateFileMapping(nullptr, nullptr, PAGE_READWRITE, 0, 1024, name.c_str()));
  EXPECT_EQ(nullptr, CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, name.c_str()));
  EXPECT_EQ(nullptr, CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, 0x40, 0, 1024, name.c_str()));
  EXPECT_EQ(nullptr, CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1024, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());

  HANDLE map = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, name.c_str());
  ASSERT_NE(nullptr, map);
  const DWORD page = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
  EXPECT_EQ(nullptr, MapViewOfFile(map, FILE_MAP_READ, 0, 1, 0));     // not page-aligned
  EXPECT_EQ(nullptr, MapViewOfFile(map, FILE_MAP_READ, 0, 0, 8193));  // past the end
  EXPECT_EQ(nullptr, MapViewOfFile(map, FILE_MAP_READ, 1, 0, 0));     // offset past the end
  EXPECT_EQ(nullptr, MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0));
  void* tail = MapViewOfFile(map, FILE_MAP_WRITE, 0, page, 0);
  ASSERT_NE(nullptr, tail);
  static_cast<char*>(tail)[8192 - page - 1] = 'x';
  EXPECT_TRUE(UnmapViewOfFile(tail));
  EXPECT_FALSE(UnmapViewOfFile(tail));
  EXPECT_FALSE(UnmapViewOfFile(&page));

  HANDLE readOnly = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(nullptr, readOnly);
  SetLastError(0);
  EXPECT_EQ(nullptr, MapViewOfFile(readOnly, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  CloseHandle(readOnly);
  CloseHandle(map);
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
