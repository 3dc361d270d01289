// Splits untrusted download addresses (from servers and mirror lists), and
// takes the addresses pages write as the page process and the web pane
// take them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "lobby/webpage/PageAddress.h"
#include "lobby/webpage/PageChannel.h"
#include "platform/inet/inet.h"
#include "tests/support/AddressAsSent.h"

namespace {

void CheckDownloadAddress(const std::string& url) {
  DWORD type = 0;
  CString server, object;
  INTERNET_PORT port = 0;
  if (!AfxParseURL(url.c_str(), type, server, object, port)) return;
  if (server.IsEmpty() || object.GetLength() == 0 || object[0] != '/' || port == 0) __builtin_trap();
  // The parts make the same address again.
  const char* scheme = type == AFX_INET_SERVICE_FTP ? "ftp" : type == AFX_INET_SERVICE_HTTPS ? "https" : "http";
  const std::string host = strchr(server, ':') != nullptr ? "[" + server.str() + "]" : server.str();
  const std::string again = std::string(scheme) + "://" + host + ":" + std::to_string(port) + object.str();
  DWORD type2 = 0;
  CString server2, object2;
  INTERNET_PORT port2 = 0;
  if (!AfxParseURL(again.c_str(), type2, server2, object2, port2) || type2 != type || server2 != server ||
      object2 != object || port2 != port) {
    __builtin_trap();
  }
}

// What a page's address resolves to is an http or https address when it
// starts so; an address of another scheme is kept as written.
bool IsWebAddress(const std::string& address) {
  return address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0;
}

bool IsDotSegment(std::string segment) {
  for (char& c : segment) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const char* dots : {".", "..", "%2e", ".%2e", "%2e.", "%2e%2e"}) {
    if (segment == dots) return true;
  }
  return false;
}

void CheckPageAddress(const std::string& written) {
  const std::string base = "http://h/d/p.html?q=1#f";
  for (const pageaddress::Encoding page : {pageaddress::Encoding::kUtf8, pageaddress::Encoding::kGbk}) {
    const std::string taken = pageaddress::Resolve(base, written, page);
    if (taken.find_first_of("\t\r\n") != std::string::npos) __builtin_trap();
    if (taken.empty()) continue;
    // Resolved once is resolved: a link's address may be resolved again.
    if (pageaddress::Resolve(base, taken, page) != taken) __builtin_trap();
    if (!IsWebAddress(taken)) continue;
    // Nothing left that would end a request line; a path without
    // backslashes or dot segments; on a GBK page a query of ASCII alone.
    const size_t hash = std::min(taken.find('#'), taken.size());
    const size_t question = std::min(taken.find('?'), hash);
    const size_t path = taken.find('/', taken.find("://") + 3);
    if (path > question) __builtin_trap();
    for (size_t i = 0; i < taken.size(); ++i) {
      const auto c = static_cast<unsigned char>(taken[i]);
      if (c <= 0x20 || c == 0x7F) __builtin_trap();
      if (c == '\\' && i < question) __builtin_trap();
      if (page == pageaddress::Encoding::kGbk && c >= 0x80 && question < i && i < hash) __builtin_trap();
    }
    for (size_t at = path; at < question;) {
      const size_t end = std::min(taken.find('/', at + 1), question);
      if (IsDotSegment(taken.substr(at + 1, end - at - 1))) __builtin_trap();
      at = end;
    }
  }
}

// A link the pane may follow crosses its GBK interface and is sent as it
// would have been without.
void CheckPaneAddress(const std::string& link) {
  if (!pagechannel::IsFollowableAddress(link)) return;
  if (orvtest::AsSent(platform::GbkToUtf8(pageaddress::ToGbk(link))) != orvtest::AsSent(link)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  CheckDownloadAddress(url);
  CheckPageAddress(url);
  CheckPaneAddress(url);
  return 0;
}
