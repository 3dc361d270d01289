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
// reads no other process's clocks or affinity, takes no file lock, cannot
// undo its tie to the lobby, and gains no privilege. Of the local (Unix)
// sockets it keeps only connected stream pairs: it opens none that could
// reach a socket file or an abstract name (the lobby's window mailboxes,
// the session's services), and a stream pair sends to no address. Its
// network sockets are TCP and UDP on IPv4 and IPv6, with only the socket
// options its libraries set and read; it binds and listens on no port,
// sendto names no address (a datagram goes where its socket
// connected, as the resolver sends them), it sends no message header
// (sendmsg and sendmmsg, whose control messages would set per datagram
// what the socket options refuse), and, where the kernel's
// Landlock has network rules, it connects over TCP only to the ports the
// web uses (http's, https's and the name service's) and those the lobby
// names (its own pages'). It reads only the system's files
// that a page needs (fonts and fontconfig's configuration and caches, the
// user's font folders, font configuration and font caches among them,
// certificates, the resolver's and name service's files, locales, time
// zones, character sets and shared libraries) and the entries of its own
// /proc that the libraries read: not the user's other files, not the
// lobby's folder, not /tmp, /dev/shm or the runtime folder, not another
// process's /proc, not its own network tables or mounts. It keeps what a
// page needs beyond that: fetching over the network, its threads and
// memory, and its channel to the pane.
//
// The user's home is known whatever the environment says: from the
// system's user database, and the lobby's home, which the lobby passes
// under a name of its own (pagechannel::kLobbyHomeVariable); a page
// process has no HOME of its own but the one Confine gives it for
// fontconfig. No rule reaches a folder at or above a home, the places of
// the keys in it (~/.ssh) or another place kept apart, each known by its
// device and inode whatever path reaches it; nor a place of the
// environment's that a link leads into one (a conf.d that is a link to
// ~/.ssh, through a second mount of the home or not), nor a place of the
// user's fonts that a link leads to a place of keys or out of the home
// into another kept place; and what the environment names for
// fontconfig (FONTCONFIG_FILE, FONTCONFIG_PATH, the XDG folders) is taken
// only for what font configuration is: font caches and font folders; a
// file only when it is fontconfig's XML (its root element `fontconfig`,
// after a prolog of any length within its first MB); of a folder
// FONTCONFIG_FILE or FONTCONFIG_PATH names, its fonts.conf and the
// configuration its conf.d holds for fontconfig to load ([0-9]*.conf),
// none of its other names. (A conf.d that holds a folder is not read: its
// names could be listed only with those of the folders beneath.)
//
// Two layers hold it. A seccomp filter lists the calls allowed, with the
// arguments they may take, each integer argument compared as the kernel
// reads it (its low 32 bits); Landlock, where the kernel has it, lists
// the folders the process may read and the ports it may connect to, and
// refuses writing, binding a TCP port, and signals and abstract sockets
// outside the process, whatever call asks. A kernel without Landlock
// leaves the filter alone: it refuses every write, but lets the process
// read what its user may read; one with Landlock but without its network
// rules (before ABI 4) lets it connect to any port.
//
// What neither layer can refuse: datagrams to any host and port, at any
// rate, through a socket connected there; and a datagram socket that
// sends without being connected (write or send) is given a port by the
// kernel, even when the send fails, and while it stays unconnected it
// takes datagrams from anyone. The filter reads a call's arguments, not
// the address behind a pointer (connect's), nor whether a socket is
// connected; Landlock's network rules (ABI 4 to 7) are TCP's binds and
// connections only; and without datagrams name lookups would go over
// TCP, which not every network's name server answers. The C library's
// resolver sends a name's two questions side by side with sendmmsg and
// does not fall back from it: the handler of refused calls sends them
// with send, each its own datagram, when the call carries nothing else
// (no address, no control message, one piece a message), and refuses
// any other sendmmsg; where refused calls cannot be caught, the resolver
// is told to ask them one at a time (RES_OPTIONS single-request).
//
// A call the filter refuses fails with EPERM (clone3 with ENOSYS, so that
// the C library makes its threads with clone, whose flags the filter can
// read), and its number is kept, so that a library that starts needing a
// new call shows in the lobby's log rather than as a blank pane: the
// first 128 different calls are named (RefusedCalls), the others
// counted, unnamed (UnnamedRefusedCalls). A few refusals are uncounted,
// neither named nor counted: those every name lookup meets (nscd's
// socket, netlink's routes) and those answered as by a kernel without
// the call (clone3, another process's sched_getaffinity). Failing
// rather than ending the process lets the libraries take their own way
// round (fontconfig keeps a cache it may not write, the resolver does
// without nscd's socket); a process that cannot go on ends, and the pane
// shows its error page as for any other end. A call made while the
// calling thread blocks SIGSYS (posix_spawn blocks every signal around
// its clone) ends the process instead. A call of another architecture's
// calling convention ends the process at once. A call refused for the
// first time wakes whoever waits for one (AwaitRefusalAfter): the page
// process tells its pane from a thread of its own, whatever its other
// threads are doing.
//
// A resolver file replaced by rename (a network change) stays readable
// where the system keeps it in a folder under /run that holds the
// resolver's state only, reached by a symlink from /etc (systemd-resolved's
// and resolvconf's): the rule is on that folder. A file in /etc, or in a
// folder that holds more (NetworkManager's), is ruled as the file it was
// when the process confined itself; each page has a process of its own,
// so only the page being fetched as the file is replaced looks names up
// with the C library's defaults.
//
// Depends on: libseccomp; Linux (prctl, seccomp, Landlock when present);
//   the C library's user database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lobby/webpage/PageChannel.h"

namespace pagesandbox {

// The web's ports, which every page process may connect to: http's,
// https's and the name service's.
inline constexpr uint16_t kWebPorts[] = {80, 443, 53};

// Ends the process (SIGKILL) when the thread that started it ends, as
// when the lobby ends in any way. False when that cannot be asked for.
// Called before Confine, which makes the signal final.
bool EndWithParent();
// Whether the pane hung up `channel`, its socket, already (looked at
// without reading, so requests that came stay for later): a lobby that
// ended before EndWithParent closed its end as it went, and a pane that
// went while the page was fetched.
bool ChannelHungUp(int channel);

// The ports the page process's arguments name with
// pagechannel::kPortsArgument; those that are no port are left out.
std::vector<uint16_t> PortsFromArguments(int argc, const char* const* argv);

// Working folder `/`, no new privileges, no capabilities (a lobby run by
// root), the resolver told to ask one question at a time where refused
// calls cannot be caught (RES_OPTIONS, for this thread and those made
// later), Landlock where the kernel has it, and the filter above, for
// every thread of the process and every thread made later; `ports` are
// those it may connect to beside kWebPorts. Without HOME, the process
// gets the user's home as HOME first, so that fontconfig finds the
// user's fonts as the lobby does. Called while the process has one
// thread: Landlock binds only the thread that asks and those it makes
// later. False when any of it could not be set; the process must not go
// on then.
bool Confine(const std::vector<uint16_t>& ports = {});

// Calls the filter refused since Confine, each once, by this
// architecture's number, in the order they were first refused (the first
// 128 different ones). Safe to call from any thread at any time; empty
// before Confine, and on architectures where the process cannot catch
// its refused calls.
std::vector<int> RefusedCalls();
// How many different calls the filter refused past those RefusedCalls
// names (a number no call of the kernel's has, 1024 or more, counts at
// each refusal). 0 as long as every refused call is named.
size_t UnnamedRefusedCalls();
// A number that changes whenever what RefusedCalls or
// UnnamedRefusedCalls answer grows, and at WakeRefusalWaiters.
uint32_t RefusalMark();
// Blocks the calling thread until RefusalMark() is other than `mark`: at
// once when it is already. The filter's handler wakes it from whichever
// thread made the call.
void AwaitRefusalAfter(uint32_t mark);
// Changes the mark, so that every thread in AwaitRefusalAfter returns.
void WakeRefusalWaiters();
// The Landlock ABI version the process confined itself with: the
// kernel's, or the highest this code knows if the kernel's is newer. 0
// when the kernel offers none (the filter alone confines it then) or
// before Confine; its network rules from pagechannel::kLandlockNetworkAbi.
int LandlockAbi();

// Tests only: Confine takes at most Landlock ABI `abi`, 0 as on a kernel
// without Landlock. Set before Confine, in the process that confines.
void CapLandlockAbiForTests(int abi);

// Whether `text`, a file's first bytes (up to 1 MB), is fontconfig's XML:
// its root element is `fontconfig`, after its prolog (a byte order mark,
// an XML declaration, then comments, processing instructions, white space
// and a doctype, each of any length). A file that only mentions the
// element (a note, a page) is none. Only such a file the environment
// names is opened to the process.
bool IsFontConfigurationText(const std::string& text);

// Whether this build lets through what the leak checker needs (the
// AddressSanitizer build's): it stops the process's threads with ptrace
// from a task of its own made by clone, and waits for it.
bool LetsLeakCheckTrace();

}  // namespace pagesandbox
