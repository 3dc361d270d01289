// Many threads on events, on waits for several objects, on threads' and
// started programs' handles, and on handles closed while they are waited on.
// Each case counts what its sets released and checks the counts, never how
// long anything took: a lost wake-up shows as a wait that runs out of its
// long time, a doubled one as a count above the sets.
#include "platform/core/Sync.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/LastError.h"
#include "platform/core/Process.h"
#include "tests/support/ChildProcess.h"

namespace {

// Never reached by a wait that a set ends, however loaded the machine and
// slow the sanitizer: a wait that runs out is a lost wake-up.
constexpr DWORD kLong = 60000;

// Events made together and closed together.
struct Events {
  Events(size_t count, BOOL manualReset) {
    for (size_t i = 0; i < count; ++i) handles.push_back(CreateEvent(nullptr, manualReset, FALSE, nullptr));
  }
  ~Events() {
    for (HANDLE h : handles) CloseHandle(h);
  }
  Events(const Events&) = delete;
  Events& operator=(const Events&) = delete;
  HANDLE operator[](size_t i) const { return handles[i]; }

  std::vector<HANDLE> handles;
};

// Threads started one after another and all joined at the end.
struct Crew {
  template <class Body>
  void Start(Body body) {
    threads.push_back(std::make_unique<platform::Thread>());
    threads.back()->Start(body);
  }
  bool JoinAll() {
    bool joined = true;
    for (auto& t : threads) joined = t->Join(kLong) && joined;
    return joined;
  }
  std::vector<std::unique_ptr<platform::Thread>> threads;
};

// Groups of one setter and three waits on one auto-reset event: each set is
// acknowledged before the next, so every set releases exactly one wait.
// Half the waits wait long for the event or a stop, half poll it with a
// 1 ms time-out, so sets meet waits as they time out.
TEST(SyncStress, EachSetOfAnAutoResetEventReleasesExactlyOneWait) {
  constexpr int kGroups = 4, kWaits = 3, kSets = 4000;
  struct Group {
    Events go{1, FALSE}, ack{1, FALSE}, stop{1, TRUE};
    std::atomic<int> released{0}, failures{0}, acknowledged{0};
  };
  std::vector<std::unique_ptr<Group>> groups;
  Crew waits, setters;
  for (int g = 0; g < kGroups; ++g) {
    groups.push_back(std::make_unique<Group>());
    Group& group = *groups.back();
    for (int w = 0; w < kWaits; ++w) {
      waits.Start([&group, polls = w % 2 == 1] {
        for (;;) {
          const HANDLE either[2] = {group.go[0], group.stop[0]};
          const DWORD r = polls ? WaitForSingleObject(group.go[0], 1) : WaitForMultipleObjects(2, either, FALSE, kLong);
          if (r == WAIT_OBJECT_0) {
            ++group.released;
            SetEvent(group.ack[0]);
          } else if (r == WAIT_OBJECT_0 + 1 || (polls && r == WAIT_TIMEOUT)) {
            if (!polls || WaitForSingleObject(group.stop[0], 0) == WAIT_OBJECT_0) return;
          } else {
            ++group.failures;
            return;
          }
        }
      });
    }
    setters.Start([&group] {
      for (int n = 0; n < kSets; ++n) {
        SetEvent(group.go[0]);
        if (WaitForSingleObject(group.ack[0], kLong) != WAIT_OBJECT_0) {
          ++group.failures;
          return;
        }
        ++group.acknowledged;
      }
    });
  }
  EXPECT_TRUE(setters.JoinAll());
  for (auto& group : groups) SetEvent(group->stop[0]);
  EXPECT_TRUE(waits.JoinAll());
  for (auto& group : groups) {
    EXPECT_EQ(0, group->failures.load());
    EXPECT_EQ(kSets, group->acknowledged.load());
    EXPECT_EQ(kSets, group->released.load());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(group->go[0], 0));   // every set spent
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(group->ack[0], 0));  // and acknowledged once
  }
}

// Rounds of a manual-reset event that releases four waits, which each
// acknowledge on an auto-reset event of their own; the setter waits for all
// four acknowledgements at once and finds every wait exactly one round on.
// Two events take turns, so a wait of the next round never sees this one's.
TEST(SyncStress, ManualResetEventReleasesEveryWaitOncePerRound) {
  constexpr int kWaits = 4, kRounds = 2000;
  Events phase(2, TRUE), acks(kWaits, FALSE);
  std::atomic<int> rounds[kWaits] = {};
  std::atomic<int> failures{0};
  Crew waits;
  for (int w = 0; w < kWaits; ++w) {
    waits.Start([&, w] {
      for (int r = 0; r < kRounds; ++r) {
        if (WaitForSingleObject(phase[r % 2], kLong) != WAIT_OBJECT_0) ++failures;
        ++rounds[w];
        SetEvent(acks[w]);
      }
    });
  }
  int behind = 0;
  for (int r = 0; r < kRounds; ++r) {
    ResetEvent(phase[(r + 1) % 2]);
    SetEvent(phase[r % 2]);
    if (WaitForMultipleObjects(kWaits, acks.handles.data(), TRUE, kLong) != WAIT_OBJECT_0) {
      ++failures;
      SetEvent(phase[(r + 1) % 2]);  // let the waits run out their rounds
      break;
    }
    for (auto& done : rounds) behind += done.load() != r + 1;
  }
  EXPECT_TRUE(waits.JoinAll());
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(0, behind);
  for (auto& done : rounds) EXPECT_EQ(kRounds, done.load());
}

// Two waits for any of four auto-reset events or a stop: each set releases
// one of them, which reports the event that was set.
TEST(SyncStress, WaitForAnyReportsTheObjectThatWasSet) {
  constexpr int kObjects = 4, kWaits = 2, kSets = 4000;
  Events events(kObjects, FALSE), ack(1, FALSE), stop(1, TRUE);
  std::vector<HANDLE> watched = events.handles;
  watched.push_back(stop[0]);
  std::atomic<int> expected{-1}, wrong{0}, failures{0};
  std::atomic<int> released[kObjects] = {};
  Crew waits;
  for (int w = 0; w < kWaits; ++w) {
    waits.Start([&] {
      for (;;) {
        const DWORD r = WaitForMultipleObjects(kObjects + 1, watched.data(), FALSE, kLong);
        if (r == WAIT_OBJECT_0 + kObjects) return;
        if (r >= WAIT_OBJECT_0 + kObjects) {
          ++failures;
          return;
        }
        wrong += static_cast<int>(r) != expected.load();
        ++released[r];
        SetEvent(ack[0]);
      }
    });
  }
  int set[kObjects] = {};
  for (int n = 0; n < kSets; ++n) {
    const int k = (n * 7 + 3) % kObjects;
    ++set[k];
    expected = k;
    SetEvent(events[k]);
    if (WaitForSingleObject(ack[0], kLong) != WAIT_OBJECT_0) {
      ++failures;
      break;
    }
  }
  SetEvent(stop[0]);
  EXPECT_TRUE(waits.JoinAll());
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(0, wrong.load());
  for (int k = 0; k < kObjects; ++k) EXPECT_EQ(set[k], released[k].load()) << k;
}

// Two waits for all of {a, b} and of {b, c}, auto-reset: with a, b and c set
// one of them takes its pair, and b set again lets the other take its own.
// A wait that took part of its pair, or a pair twice, leaves an event set
// or a wait unreleased.
TEST(SyncStress, WaitsForAllTakeTheirObjectsTogether) {
  constexpr int kRounds = 3000;
  Events abc(3, FALSE), acks(2, FALSE);
  const HANDLE pairs[2][2] = {{abc[0], abc[1]}, {abc[1], abc[2]}};
  std::atomic<int> failures{0};
  Crew waits;
  for (int w = 0; w < 2; ++w) {
    waits.Start([&, w] {
      for (int r = 0; r < kRounds; ++r) {
        if (WaitForMultipleObjects(2, pairs[w], TRUE, kLong) != WAIT_OBJECT_0) {
          ++failures;
          return;
        }
        SetEvent(acks[w]);
      }
    });
  }
  int leftovers = 0;
  for (int r = 0; r < kRounds && failures.load() == 0; ++r) {
    SetEvent(abc[0]);
    SetEvent(abc[2]);
    SetEvent(abc[1]);
    const DWORD first = WaitForMultipleObjects(2, acks.handles.data(), FALSE, kLong);
    if (first > WAIT_OBJECT_0 + 1) {
      ++failures;
      break;
    }
    SetEvent(abc[1]);
    if (WaitForSingleObject(acks[1 - first], kLong) != WAIT_OBJECT_0) {
      ++failures;
      break;
    }
    leftovers += WaitForMultipleObjects(3, abc.handles.data(), FALSE, 0) != WAIT_TIMEOUT;
  }
  EXPECT_TRUE(waits.JoinAll());  // after a failure, once their long waits run out
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(0, leftovers);
}

// Handles closed while three threads wait on them: one alone, one for any of
// it and an event never set, one for all of it and an event always set.
// Rounds take turns: closed at once; set (auto-reset) and closed; set
// (manual-reset) and closed; set (manual-reset), all released, then closed.
// Each wait ends released or failed with ERROR_INVALID_HANDLE, never timed
// out, and a set auto-reset event releases at most one.
TEST(SyncStress, HandlesClosedUnderWaitsEndThemAndNeverCrash) {
  constexpr int kWaits = 3, kRounds = 3000;
  Events gates(kWaits, FALSE), done(kWaits, FALSE);
  Events never(1, TRUE), always(1, TRUE);
  SetEvent(always[0]);
  std::atomic<HANDLE> current{nullptr};
  std::atomic<DWORD> results[kWaits] = {};
  std::atomic<DWORD> errors[kWaits] = {};
  Crew waits;
  for (int w = 0; w < kWaits; ++w) {
    waits.Start([&, w] {
      for (;;) {
        if (WaitForSingleObject(gates[w], kLong) != WAIT_OBJECT_0) return;
        const HANDLE h = current.load();
        if (h == nullptr) return;
        const HANDLE anyOf[2] = {never[0], h};
        const HANDLE allOf[2] = {h, always[0]};
        SetLastError(0);
        DWORD r = w == 0   ? WaitForSingleObject(h, kLong)
                  : w == 1 ? WaitForMultipleObjects(2, anyOf, FALSE, kLong)
                           : WaitForMultipleObjects(2, allOf, TRUE, kLong);
        if (w == 1 && r == WAIT_OBJECT_0 + 1) r = WAIT_OBJECT_0;
        results[w] = r;
        errors[w] = GetLastError();
        SetEvent(done[w]);
      }
    });
  }
  int timedOut = 0, wrongError = 0, doubled = 0, unreleased = 0, staleAnswered = 0;
  for (int r = 0; r < kRounds; ++r) {
    const int turn = r % 4;
    const HANDLE h = CreateEvent(nullptr, turn >= 2, FALSE, nullptr);
    current = h;
    for (HANDLE g : gates.handles) SetEvent(g);
    if (turn != 0) SetEvent(h);
    if (turn != 3) CloseHandle(h);
    if (WaitForMultipleObjects(kWaits, done.handles.data(), TRUE, kLong) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the waits did not end in round " << r;
      break;
    }
    if (turn == 3) CloseHandle(h);
    int released = 0;
    for (int w = 0; w < kWaits; ++w) {
      const DWORD result = results[w].load();
      released += result == WAIT_OBJECT_0;
      timedOut += result == WAIT_TIMEOUT;
      wrongError += result == WAIT_FAILED && errors[w].load() != static_cast<DWORD>(ERROR_INVALID_HANDLE);
    }
    doubled += turn == 1 && released > 1;
    unreleased += (turn == 0 && released != 0) || (turn == 3 && released != kWaits);
    staleAnswered += SetEvent(h) != FALSE || CloseHandle(h) != FALSE;
  }
  current = nullptr;
  for (HANDLE g : gates.handles) SetEvent(g);
  EXPECT_TRUE(waits.JoinAll());
  EXPECT_EQ(0, timedOut);
  EXPECT_EQ(0, wrongError);
  EXPECT_EQ(0, doubled);
  EXPECT_EQ(0, unreleased);
  EXPECT_EQ(0, staleAnswered);
}

// Rounds of four threads held at a gate, watched through their done handles
// by a wait for all of them and a wait for any; opening the gate ends the
// threads, and both waits are released.
TEST(SyncStress, ThreadsDoneHandlesReleaseTheWaitsOnThem) {
  constexpr int kThreads = 4, kRounds = 100;
  Events gate(1, TRUE);
  platform::Thread threads[kThreads];
  int failures = 0;
  for (int r = 0; r < kRounds; ++r) {
    ResetEvent(gate[0]);
    HANDLE dones[kThreads];
    for (int t = 0; t < kThreads; ++t) {
      threads[t].Start([&] { WaitForSingleObject(gate[0], kLong); });
      dones[t] = threads[t].DoneHandle();
    }
    std::atomic<DWORD> all{WAIT_FAILED}, any{WAIT_FAILED};
    platform::Thread watchAll, watchAny;
    watchAll.Start([&] { all = WaitForMultipleObjects(kThreads, dones, TRUE, kLong); });
    watchAny.Start([&] { any = WaitForMultipleObjects(kThreads, dones, FALSE, kLong); });
    SetEvent(gate[0]);
    for (auto& t : threads) failures += !t.Join(kLong);
    failures += !watchAll.Join(kLong) + !watchAny.Join(kLong);
    failures += all.load() != WAIT_OBJECT_0;
    failures += any.load() >= WAIT_OBJECT_0 + kThreads;
    for (HANDLE d : dones) failures += WaitForSingleObject(d, 0) != WAIT_OBJECT_0;
  }
  EXPECT_EQ(0, failures);
}

// Rounds of programs that end at once: a wait for all of them, waits for
// each in turn, and a wait on one more whose handle is closed meanwhile.
TEST(SyncStress, StartedProgramsReleaseTheWaitsOnTheirHandles) {
  constexpr int kPrograms = 6, kRounds = 8;
  const std::string helper = orvtest::BuiltProgram("orv_proc_helper");
  const std::string line = platform::JoinCommandLine({helper, "end", "now"});  // an unknown mode: it ends
  int failures = 0;
  for (int r = 0; r < kRounds; ++r) {
    HANDLE programs[kPrograms + 1];
    for (HANDLE& p : programs) {
      PROCESS_INFORMATION pi{};
      ASSERT_TRUE(CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
      p = pi.hProcess;
    }
    std::atomic<DWORD> all{WAIT_FAILED}, closedOne{WAIT_TIMEOUT};
    std::atomic<int> each{0};
    platform::Thread watchAll, watchEach, watchClosed;
    watchAll.Start([&] { all = WaitForMultipleObjects(kPrograms, programs, TRUE, kLong); });
    watchEach.Start([&] {
      for (int p = 0; p < kPrograms; ++p) each += WaitForSingleObject(programs[p], kLong) == WAIT_OBJECT_0;
    });
    watchClosed.Start([&] { closedOne = WaitForSingleObject(programs[kPrograms], kLong); });
    EXPECT_TRUE(CloseHandle(programs[kPrograms]));
    failures += !watchAll.Join(kLong) + !watchEach.Join(kLong) + !watchClosed.Join(kLong);
    failures += all.load() != WAIT_OBJECT_0;
    failures += each.load() != kPrograms;
    failures += closedOne.load() != WAIT_OBJECT_0 && closedOne.load() != WAIT_FAILED;
    for (int p = 0; p < kPrograms; ++p) failures += !CloseHandle(programs[p]);
  }
  EXPECT_EQ(0, failures);
}

}  // namespace
