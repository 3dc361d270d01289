// Splits untrusted download addresses (from servers and mirror lists), and
// takes the addresses pages write as the page process and the web pane
// take them.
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

// Fetched as a page's address: no scheme, or http or https.
bool IsWebAddress(const std::string& address) {
  const size_t colon = address.find(':');
  if (colon == std::string::npos) return true;
  std::string scheme = address.substr(0, colon);
  for (char& c : scheme) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (scheme == "http" || scheme == "https") return true;
  if (scheme.size() < 2 || !(scheme[0] >= 'a' && scheme[0] <= 'z')) return true;
  return scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+-.") != std::string::npos;
}

void CheckPageAddress(const std::string& written) {
  for (const pageaddress::Encoding page : {pageaddress::Encoding::kUtf8, pageaddress::Encoding::kGbk}) {
    const std::string taken = pageaddress::FromPage(written, page);
    if (taken.find_first_of("\t\r\n") != std::string::npos) __builtin_trap();
    // Taken once is taken: a resolved address may be taken again.
    if (pageaddress::FromPage(taken, page) != taken) __builtin_trap();
    if (!IsWebAddress(taken)) continue;
    // Nothing left that would end a request line, and on a GBK page a
    // query of ASCII alone.
    const size_t hash = std::min(taken.find('#'), taken.size());
    const size_t question = taken.find('?');
    for (size_t i = 0; i < taken.size(); ++i) {
      const auto c = static_cast<unsigned char>(taken[i]);
      if (c <= 0x20 || c == 0x7F) __builtin_trap();
      if (page == pageaddress::Encoding::kGbk && c >= 0x80 && question < i && i < hash) __builtin_trap();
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
