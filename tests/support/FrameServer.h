// A server of the platform's frame protocol on 127.0.0.1 (a port the
// operating system chooses), for the network client's tests and
// benchmarks. It takes the client's frames apart with a decoder of its own
// (one message, packed messages, split parts), answers as the platform's
// servers do, and is scripted by the test:
//  - CMD_TREE_LOGIN / CMD_LOBBY_LOGIN: the login answer, with the result
//    and user id set by SetLoginAnswer;
//  - CMD_RECONNECT: CMD_RECONNECT_ANSWER naming the type resumed, with the
//    parameter 1 set by SetReconnectAnswer;
//  - CMD_PING: CMD_PING_ANSWER with the same payload;
//  - with echo on, any other client command c (except the keep-alive
//    answers and log-offs) comes back as c - 3000 with its parameters and
//    payload, split like any large message;
//  - Send, SendPacked and SendRaw push anything (keep-alive probes, alerts,
//    level tables, broken frames); Drop closes a connection; StopListening
//    refuses later connects.
// Connections are numbered from 0 in the order they were accepted. Every
// wait is bounded.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/OrvPkHeader.h"
#include "tests/support/FrameCodec.h"
#include "tests/support/HangBound.h"

namespace orvtest {

// A message as the server took it apart.
struct ServerMessage {
  int connection = -1;
  // The part marker of the frame it came in: ORV_PART_SINGLE,
  // ORV_PART_PACKED, or the number of parts.
  WORD form = 0;
  // Its own header (part 1's for a split message, with the size of the
  // whole message).
  ORV_PK_HEADER header;
  std::string payload;
};

class FrameServer {
 public:
  FrameServer();
  ~FrameServer();
  FrameServer(const FrameServer&) = delete;
  FrameServer& operator=(const FrameServer&) = delete;

  int port() const { return port_; }
  sockaddr_in address() const;

  void SetLoginAnswer(WORD success, DWORD userID);
  void SetReconnectAnswer(WORD accepted);
  void SetEcho(bool on);
  // Off: messages are only counted (for benchmarks).
  void SetKeepMessages(bool on);

  // A message to the client: one frame, or parts when the payload is
  // larger than a frame carries. False when the connection is gone.
  bool Send(int connection, const WireMessage& message);
  // Several messages packed into one frame (they must fit).
  bool SendPacked(int connection, const std::vector<WireMessage>& messages);
  bool SendRaw(int connection, const std::string& bytes);
  // Closes a connection from the server's side.
  void Drop(int connection);
  // Connects are refused from now on.
  void StopListening();

  // Connections accepted so far, and whether one is still open.
  int Connections() const;
  bool IsOpen(int connection) const;
  std::vector<ServerMessage> Messages() const;
  // The 510-byte frames a connection sent, in order.
  std::vector<std::string> Frames(int connection) const;
  long long MessageCount() const { return messageCount_.load(); }
  int Count(WORD command) const;
  // Frames and parts the decoder could not use.
  int Errors() const { return errors_.load(); }

  // Polls `ready` until it holds or the time is up.
  static bool WaitFor(const std::function<bool()>& ready, int timeoutMs = kHangMs);
  bool WaitForCount(WORD command, int count = 1, int timeoutMs = kHangMs) const;

 private:
  struct Connection;
  void Run();
  void Accept();
  // Reads what the connection has; false when it closed.
  bool ReadFrom(Connection& c);
  void Decode(Connection& c, const std::string& frame);
  void OnMessage(Connection& c, ServerMessage message);
  bool SendFrames(Connection& c, const std::vector<std::string>& frames);
  std::vector<std::string> FramesOf(Connection& c, const WireMessage& message);
  std::shared_ptr<Connection> Find(int connection) const;

  int listener_;
  int port_;
  int wake_[2];
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopListening_ = false;
  bool listening_ = true;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::vector<ServerMessage> messages_;
  std::map<WORD, int> counts_;
  WORD loginSuccess_ = 1;
  DWORD userID_ = 1000;
  WORD reconnectAnswer_ = 1;
  bool echo_ = true;
  bool keep_ = true;
  std::atomic<long long> messageCount_{0};
  std::atomic<int> errors_{0};
};

}  // namespace orvtest
