// The page process's confinement: its tie to the lobby that started it,
// and what it may still do once a page can reach it.
//
// A page is hostile input read by libraries that were not written for it
// (litehtml, gumbo, the picture decoders, libcurl and OpenSSL). Whoever
// owns the process through a fault in one of them should own nothing the
// user cares about, so before it reads a page the process gives up what
// it never needs: it writes no file (none opened for writing, created,
// truncated, removed, renamed or linked), starts no program, makes no
// process but its own threads, signals and traces no other process,
// takes no file lock, cannot undo its tie to the lobby, and gains no
// privilege. Of the local (Unix) sockets it keeps only connected stream
// pairs: it opens none that could reach a socket file or an abstract name
// (the lobby's window mailboxes, the session's services), and a stream
// pair sends to no address. Its network sockets are TCP and UDP on IPv4
// and IPv6; it listens on no port. It reads only the system's files that
// a page needs (fonts and fontconfig's configuration and caches, the
// user's font folders and font caches among them, certificates, the
// resolver's and name service's files, locales, time zones, character
// sets and shared libraries) and its own /proc entry: not the user's
// other files, not the lobby's folder, not /tmp, /dev/shm or the runtime
// folder, not another process's /proc. It keeps what a page needs beyond
// that: fetching over the network, its threads and memory, and its
// channel to the pane.
//
// Two layers hold it. A seccomp filter lists the calls allowed, with the
// arguments they may take; Landlock, where the kernel has it, lists the
// folders the process may read and refuses writing, binding a TCP port,
// and signals and abstract sockets outside the process, whatever call
// asks. A kernel without Landlock leaves the filter alone: it refuses
// every write, but lets the process read what its user may read.
//
// A call the filter refuses fails with EPERM (clone3 with ENOSYS, so that
// the C library makes its threads with clone, whose flags the filter can
// read), and its number is kept, so that a library that starts needing a
// new call shows in the lobby's log rather than as a blank pane. Failing
// rather than ending the process lets the libraries take their own way
// round (fontconfig keeps a cache it may not write, the resolver does
// without nscd's socket); a process that cannot go on ends, and the pane
// shows its error page as for any other end. A call made while the
// calling thread blocks SIGSYS (posix_spawn blocks every signal around
// its clone) ends the process instead. A call of another architecture's
// calling convention ends the process at once.
//
// Depends on: libseccomp; Linux (prctl, seccomp, Landlock when present).
#pragma once

#include <vector>

namespace pagesandbox {

// Ends the process (SIGKILL) when the thread that started it ends, as
// when the lobby ends in any way. False when that cannot be asked for.
// Called before Confine, which makes the signal final.
bool EndWithParent();
// Whether the pane hung up `channel`, its socket, already (looked at
// without reading, so requests that came stay for later): a lobby that
// ended before EndWithParent closed its end as it went, and a pane that
// went while the page was fetched.
bool ChannelHungUp(int channel);

// Working folder `/`, no new privileges, no capabilities (a lobby run by
// root), Landlock where the kernel has it, and the filter above, for
// every thread of the process and every thread made later. Called while
// the process has one thread: Landlock binds only the thread that asks
// and those it makes later. False when any of it could not be set; the
// process must not go on then.
bool Confine();

// Calls the filter refused since Confine, each once, by this
// architecture's number, in the order they were first refused (the first
// 128 different ones). Safe to call from any thread at any time; empty
// before Confine, and on architectures where the process cannot catch
// its refused calls.
std::vector<int> RefusedCalls();
// The Landlock ABI version the process confined its files with: the
// kernel's, or the highest this code knows if the kernel's is newer. 0
// when the kernel offers none (the filter alone confines it then) or
// before Confine.
int LandlockAbi();

// Tests only: Confine takes at most Landlock ABI `abi`, 0 as on a kernel
// without Landlock. Set before Confine, in the process that confines.
void CapLandlockAbiForTests(int abi);

// Whether this build lets through what the sanitizers' leak check needs:
// it stops the process's threads with ptrace from a task of its own made
// by clone, and waits for it.
bool LetsLeakCheckTrace();

}  // namespace pagesandbox
