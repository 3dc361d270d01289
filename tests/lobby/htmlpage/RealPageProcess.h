// The real page process (OrvHtmlPage) for the tests that speak to it bare,
// as a pane would: started as a pane starts it, its answers read as
// frames.
#pragma once

#include <poll.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "lobby/pagehost/PageProcess.h"
#include "lobby/skin/HtmlCtrl.h"
#include "lobby/webpage/PageChannel.h"
#include "tests/support/ChildProcess.h"

namespace realpage {

// The page process's arguments that let it connect to the servers of
// `urls`, as a pane's process may connect to its page's.
inline std::vector<std::string> ServersOf(const std::vector<std::string>& urls) {
  std::vector<std::string> arguments;
  for (const std::string& url : urls) {
    for (const std::string& argument : CPageProcess::PageArguments(url)) arguments.push_back(argument);
  }
  return arguments;
}

// Starts the page process on `channel`, its end of the channel, with a
// picture memory of the size the channel names, and `arguments`;
// `pictures`, when given, receives that memory mapped for reading
// (MAP_FAILED when it could not be). Its pid, or -1 when it did not start.
inline pid_t Spawn(int channel, void** pictures = nullptr, const std::vector<std::string>& arguments = {}) {
  const int memory = CPageProcess::MakePictureMemory();
  if (memory < 0) return -1;
  if (pictures != nullptr) {
    *pictures = mmap(nullptr, pagechannel::kPictureMemoryBytes, PROT_READ, MAP_SHARED, memory, 0);
  }
  pid_t pid = -1;
  const int error = CPageProcess::SpawnPageProgram(orvtest::BuiltProgram(kHtmlPageProgram), channel, memory,
                                                   CPageProcess::PageEnvironment(), &pid, arguments);
  close(memory);
  return error == 0 ? pid : -1;
}

// Reads what the channel has, waiting at most `ms` for it, and hands each
// whole frame to `take`; false once the channel has closed.
inline bool ReadFrames(int channel, int ms, pagechannel::FrameReader* reader,
                       const std::function<void(DWORD type, const std::string& payload)>& take) {
  pollfd p{channel, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return true;
  char block[65536];
  const ssize_t n = read(channel, block, sizeof block);
  if (n <= 0) return false;
  reader->Add(block, static_cast<size_t>(n));
  DWORD type = 0;
  std::string payload;
  while (reader->Next(&type, &payload)) take(type, payload);
  return true;
}

}  // namespace realpage
