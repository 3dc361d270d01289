// Splits untrusted download addresses (from servers and mirror lists).
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/inet/inet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  DWORD type = 0;
  CString server, object;
  INTERNET_PORT port = 0;
  if (!AfxParseURL(url.c_str(), type, server, object, port)) return 0;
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
  return 0;
}
