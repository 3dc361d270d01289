/*
 * Runs a UDP name server on a thread of its own: Run polls the given socket and a wake pipe,
 * parses each query's question with ReadQuestion, builds the reply from the query's own header and
 * question, and queues it as a Pending entry instead of sending it at once. A queued reply leaves
 * once its delay has passed and, for a held A or AAAA question, its partner bound too, or sooner
 * when the other type's question for that name comes from the same client. Add and the counters
 * share the name map and tallies with the thread under lock_, while the delay and bound are
 * atomics read once per query. The destructor ends Run through the pipe before it closes the
 * socket.
 */
#include "tests/support/DnsServerDouble.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace orvtest {

namespace {

using Clock = std::chrono::steady_clock;

// A DNS header is twelve bytes and the question starts right after it; a datagram shorter than
// this gets no reply at all.
constexpr size_t kHeaderBytes = 12;
constexpr uint16_t kClassIn = 1;
constexpr uint16_t kResponse = 0x8000;
constexpr uint16_t kAuthoritative = 0x0400;
constexpr uint16_t kRecursionDesired = 0x0100;
constexpr uint16_t kRecursionAvailable = 0x0080;
constexpr uint16_t kNoSuchName = 3;
constexpr uint16_t kFormatError = 1;

// Big-endian read of two bytes; the caller keeps at + 1 inside `bytes`.
uint16_t Read16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(bytes[at]) << 8) | static_cast<uint8_t>(bytes[at + 1]));
}
// Put16 appends in network byte order, while Set16 overwrites a field already copied from the
// query.
void Put16(std::string* bytes, uint16_t value) {
  bytes->push_back(static_cast<char>(value >> 8));
  bytes->push_back(static_cast<char>(value & 0xFF));
}
void Set16(std::string* bytes, size_t at, uint16_t value) {
  (*bytes)[at] = static_cast<char>(value >> 8);
  (*bytes)[at + 1] = static_cast<char>(value & 0xFF);
}

// The question of `query`: its name in lower case, type, and where it
// ends; false when there is not exactly one, whole.
bool ReadQuestion(const std::string& query, std::string* name, uint16_t* type, size_t* end) {
  // Bytes 4 and 5 are the question count: any count but one makes the query not whole, and it is
  // answered with a format error.
  if (query.size() < kHeaderBytes || Read16(query, 4) != 1) return false;
  size_t at = kHeaderBytes;
  name->clear();
  while (at < query.size()) {
    // Each label starts with its length byte, and a zero byte ends the name; a name that runs off
    // the end without one leaves at equal to the size and fails the check below.
    const size_t length = static_cast<uint8_t>(query[at++]);
    if (length == 0) break;
    // Questions carry no compressed names.
    if (length > 63 || at + length > query.size()) return false;
    if (!name->empty()) name->push_back('.');
    for (size_t i = 0; i < length; ++i) {
      name->push_back(static_cast<char>(tolower(static_cast<unsigned char>(query[at + i]))));
    }
    at += length;
  }
  // Type and class take four bytes after the name; end points past them so the reply can copy the
  // question unchanged.
  if (at + 4 > query.size()) return false;
  *type = Read16(query, at);
  *end = at + 4;
  return Read16(query, at + 2) == kClassIn;
}

// One queued reply: where it goes, its bytes, and for A and AAAA holding the name and type used to
// find its partner.
struct Pending {
  Clock::time_point due;
  sockaddr_storage to;
  socklen_t toSize;
  std::string answer;
  std::string name;
  uint16_t type = 0;
  // Held for the other question of its name (HoldForPartner) until then.
  bool held = false;
  Clock::time_point heldUntil;
  // For example, with a delay of 0 and a bound of 200 ms, a held answer leaves 200 ms after its
  // question unless a partner clears held first.
  Clock::time_point leaves() const { return held ? std::max(due, heldUntil) : due; }
};

// A client is its raw address bytes, port included; sizes must match before the bytes are
// compared.
bool SameClient(const sockaddr_storage& a, socklen_t aSize, const sockaddr_storage& b, socklen_t bSize) {
  return aSize == bSize && memcmp(&a, &b, aSize) == 0;
}

}  // namespace

DnsServerDouble::DnsServerDouble(int socket) : socket_(socket) {
  // The pipe must exist before the thread starts polling its read end.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("the name server double's pipe");
  thread_ = std::thread([this] { Run(); });
}

DnsServerDouble::~DnsServerDouble() {
  (void)!write(wake_[1], "x", 1);
  thread_.join();
  close(wake_[0]);
  close(wake_[1]);
  // The socket is closed only after the join, so the thread never polls a closed descriptor.
  close(socket_);
}

void DnsServerDouble::Add(const std::string& name, const std::string& ipv4) {
  in_addr address{};
  // s_addr is kept in network order so the reply can append its four bytes as they are.
  if (inet_pton(AF_INET, ipv4.c_str(), &address) != 1) throw std::invalid_argument("not an IPv4 address: " + ipv4);
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return tolower(c); });
  std::lock_guard<std::mutex> lock(lock_);
  addresses_[lower] = address.s_addr;
}

int DnsServerDouble::questions(uint16_t type) const {
  std::lock_guard<std::mutex> lock(lock_);
  const auto found = questions_.find(type);
  return found != questions_.end() ? found->second : 0;
}

void DnsServerDouble::Run() {
  std::vector<Pending> pending;
  for (;;) {
    // -1 blocks until a datagram or the wake byte arrives when nothing is queued.
    int waitMs = -1;
    if (!pending.empty()) {
      const auto first = std::min_element(pending.begin(), pending.end(),
                                          [](const Pending& a, const Pending& b) { return a.leaves() < b.leaves(); });
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first->leaves() - Clock::now()).count();
      // duration_cast truncates, so 4.6 ms left becomes 4, and the +1 makes it 5, so poll does not
      // return just before the answer is due and spin; an overdue answer clamps to 0.
      waitMs = static_cast<int>(std::max<long long>(0, left + 1));
    }
    pollfd polled[2] = {{socket_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, just starts the round again.
    if (poll(polled, 2, waitMs) < 0) continue;
    if ((polled[1].revents & POLLIN) != 0) return;
    // Every answer whose time has come is sent, whatever woke poll; a failed sendto is ignored and
    // the entry is dropped anyway.
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->leaves() > Clock::now()) {
        ++it;
        continue;
      }
      sendto(socket_, it->answer.data(), it->answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr*>(&it->to), it->toSize);
      it = pending.erase(it);
    }
    if ((polled[0].revents & POLLIN) == 0) continue;
    char block[4096];
    Pending next{};
    next.toSize = sizeof next.to;
    const ssize_t n =
        recvfrom(socket_, block, sizeof block, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&next.to), &next.toSize);
    if (n < static_cast<ssize_t>(kHeaderBytes)) continue;
    const std::string query(block, static_cast<size_t>(n));
    std::string name;
    uint16_t type = 0;
    size_t end = 0;
    const bool whole = ReadQuestion(query, &name, &type, &end);
    // The answer: the question again, then its address when there is one.
    std::string& answer = next.answer;
    // A query that is not whole gets back only its header, with a question count of zero and a
    // format error.
    answer = query.substr(0, whole ? end : kHeaderBytes);
    const uint16_t flags = Read16(query, 2);
    uint16_t code = whole ? 0 : kFormatError;
    uint32_t address = 0;
    bool known = false;
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (whole) ++questions_[type];
      const auto found = addresses_.find(name);
      // name may be partly read when the question is not whole, so the lookup counts only for a
      // whole one.
      known = whole && found != addresses_.end();
      if (known) address = found->second;
    }
    if (whole && !known) code = kNoSuchName;
    // A known name asked for AAAA or any other type gets code 0 and no answer record.
    const bool answered = known && type == kTypeA;
    // The query's recursion-desired bit is echoed back; its other flag bits are dropped.
    Set16(&answer, 2, static_cast<uint16_t>(kResponse | kAuthoritative | (flags & kRecursionDesired) |
                                            kRecursionAvailable | code));
    Set16(&answer, 4, whole ? 1 : 0);
    Set16(&answer, 6, answered ? 1 : 0);
    Set16(&answer, 8, 0);
    Set16(&answer, 10, 0);
    if (answered) {
      // Compression pointer to offset 12, where the copied question's name begins.
      Put16(&answer, 0xC000 | kHeaderBytes);  // the question's name
      Put16(&answer, kTypeA);
      Put16(&answer, kClassIn);
      // The time to live is 32 bits: a zero high half, then 60.
      Put16(&answer, 0);
      Put16(&answer, 60);  // seconds to keep it
      Put16(&answer, 4);
      answer.append(reinterpret_cast<const char*>(&address), 4);
    }
    // Counted when any answer to this same client is still queued, held or delayed.
    const bool beside = std::any_of(pending.begin(), pending.end(), [&next](const Pending& p) {
      return SameClient(p.to, p.toSize, next.to, next.toSize);
    });
    if (beside) ++besideAnother_;
    const Clock::time_point now = Clock::now();
    // The delay is measured from the question's arrival, not from when it was parsed.
    next.due = now + std::chrono::milliseconds(delayMs_.load());
    const int hold = partnerBoundMs_.load();
    if (whole && hold > 0 && (type == kTypeA || type == kTypeAaaa)) {
      next.name = name;
      next.type = type;
      bool partnered = false;
      // Only A and AAAA questions are held: the other type is the partner.
      for (Pending& p : pending) {
        // Clears the hold of every queued answer to the other type of this name from this client.
        if (p.held && p.name == name && p.type != type && SameClient(p.to, p.toSize, next.to, next.toSize)) {
          p.held = false;
          partnered = true;
        }
      }
      // A question that found its partner is not held; otherwise it waits until the partner comes
      // or heldUntil passes.
      next.held = !partnered;
      next.heldUntil = now + std::chrono::milliseconds(hold);
    }
    pending.push_back(std::move(next));
  }
}

}  // namespace orvtest
