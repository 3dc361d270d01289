// A name server double for tests and benchmarks: it answers the questions
// the C library's resolver asks over UDP, on a socket it is given. The
// resolver asks only port 53, so the socket is one of a network of the
// test's own (tests/lobby/htmlpage/PrivateNetwork.h), on 127.0.0.1.
//
// A name it knows gets its IPv4 address for a question of type A and no
// address (no error, no answer) for AAAA; an unknown name does not exist.
// Each answer leaves after the delay it is set to, as from a server that
// far away. It counts the questions, and those that came while another of
// the same client waited for its answer: the resolver sends a name's A
// and AAAA questions side by side unless it is told to ask one at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace orvtest {

class DnsServerDouble {
 public:
  static constexpr uint16_t kTypeA = 1;
  static constexpr uint16_t kTypeAaaa = 28;

  // Serves on `socket`, a bound UDP socket it takes over and closes.
  explicit DnsServerDouble(int socket);
  ~DnsServerDouble();
  DnsServerDouble(const DnsServerDouble&) = delete;
  DnsServerDouble& operator=(const DnsServerDouble&) = delete;

  // `name` (without the final dot, any case) answers `ipv4` ("127.0.0.1").
  void Add(const std::string& name, const std::string& ipv4);
  // Each answer from now on leaves `ms` after its question came.
  void SetDelay(int ms) { delayMs_ = ms; }
  // From now on the answer to a name's A or AAAA question waits until the
  // other question of that name came from the same client, or `boundMs`
  // after its own question (0: never waits). Whether the two came side by
  // side then does not rest on how fast the asking process ran between
  // them; a bound below the resolver's 5 s keeps a resolver that asks one
  // at a time from asking again.
  void HoldForPartner(int boundMs) { partnerBoundMs_ = boundMs; }
  // Questions of `type` asked so far, answered or not.
  int questions(uint16_t type) const;
  // Questions that came while another of the same client (its address and
  // port) waited for its answer.
  int besideAnother() const { return besideAnother_.load(); }

 private:
  void Run();

  int socket_;
  int wake_[2] = {-1, -1};
  std::atomic<int> delayMs_{0};
  std::atomic<int> partnerBoundMs_{0};
  mutable std::mutex lock_;
  std::map<std::string, uint32_t> addresses_;  // network order
  std::map<uint16_t, int> questions_;
  std::atomic<int> besideAnother_{0};
  std::thread thread_;
};

}  // namespace orvtest
