// Addresses as a page writes them and as they go on from there: a page's
// address resolved as a browser resolves it (in the page process), and
// how an address crosses the web pane's interface, whose text is GBK (in
// the lobby).
//
// An http or https address is parsed and written again as browsers do:
// tabs and line breaks removed, a backslash a slash, "." and ".." segments
// (written "%2e" too) resolved, the scheme and host in lower case, a port
// that is the scheme's own left out, and what browsers percent-encode
// percent-encoded, in the path, the query and the fragment each by its own
// rule; a '%' that starts no escape stays as written. Characters beyond
// ASCII keep their UTF-8 in the path and the fragment, percent-encoded
// only as they are fetched; in the query they are percent-encoded in the
// page's own encoding, as browsers send them, because a GBK site reads its
// queries as GBK. The pane passes an address through GBK without loss, so
// what is fetched after a click is what the page process resolved, byte
// for byte.
//
// Limits: a host beyond ASCII is kept as written (not made punycode), and
//   the fetch refuses it.
// Nothing here knows of litehtml: the pane uses it without the renderer.
#pragma once

#include <string>

namespace pageaddress {

enum class Encoding { kUtf8, kGbk };

// The address `written` (UTF-8) of a page in `page`'s encoding, against
// the absolute address `base` as browsers resolve a link: an http or https
// address as its parser leaves it; an address of another scheme ("app:")
// as written, less the tabs and line breaks in it and the control
// characters and spaces at its ends; empty where a browser finds no
// address (a host it cannot read, a port past 65535, an address relative
// to none).
std::string Resolve(const std::string& base, const std::string& written, Encoding page);

// An address (UTF-8) as the pane's interface takes addresses, GBK: each
// character GBK holds as its GBK bytes, every other one percent-encoded as
// its UTF-8 bytes, so that the address made UTF-8 again is fetched as the
// first one would have been.
std::string ToGbk(const std::string& utf8);

}  // namespace pageaddress
