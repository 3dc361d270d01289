// Addresses as a page writes them and as they go on from there: what a
// browser makes of an address before it resolves it (in the page
// process), and how an address crosses the web pane's interface, whose
// text is GBK (in the lobby).
//
// A page's address keeps its path in UTF-8, percent-encoded only as it is
// fetched; its query is percent-encoded in the page's own encoding, as
// browsers send it, because a GBK site reads its queries as GBK. The pane
// passes an address through GBK without loss, so what is fetched after a
// click is what the page process resolved, byte for byte.
//
// Nothing here knows of litehtml: the pane uses it without the renderer.
#pragma once

#include <string>

namespace pageaddress {

enum class Encoding { kUtf8, kGbk };

// An address as a page wrote it (UTF-8), made what a browser makes of it
// before resolving: tabs and line breaks anywhere removed, control
// characters and spaces at its ends dropped. When it is an http or https
// address, or one without a scheme (relative to the page), spaces and
// control characters within it are percent-encoded and, on a GBK page,
// every other character beyond ASCII of its query too, as its GBK bytes (a
// character GBK lacks as the character reference "&#N;" a browser sends in
// its place). Other schemes ("app:") keep what they hold.
std::string FromPage(const std::string& written, Encoding page);

// An address (UTF-8) as the pane's interface takes addresses, GBK: each
// character GBK holds as its GBK bytes, every other one percent-encoded as
// its UTF-8 bytes, so that the address made UTF-8 again is fetched as the
// first one would have been.
std::string ToGbk(const std::string& utf8);

}  // namespace pageaddress
