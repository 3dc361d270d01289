// The integrity check of downloaded programs. A lobby update or a game
// installer is started only when a detached Ed25519 signature verifies
// against the download public key: the signature is the file
// "<name>.sig" beside the download, fetched from the same address with
// ".sig" appended, and holds the 64 signature bytes as they are (no
// encoding). A file whose signature is missing, malformed or wrong is
// deleted together with its signature file.
//
// What is signed is the file's name, a zero byte, then the file's bytes.
// The name is the last part of the file's path, the name it was published
// and downloaded under (GBK bytes as the server names it, no folder): a
// signed file served under another name (an installer as the lobby
// update) does not verify. Nothing else is covered: an older signed
// release of the same name, served again, still verifies.
//
// The public key is the setting [Update] PublicKey of "data\LobbyCfg.ini",
// either the 32 key bytes in base64 or the base64 body of a PEM
// "PUBLIC KEY" (with or without its BEGIN/END lines); without the setting
// the built-in key below applies. The built-in key's private half is not
// part of this code: releases are signed with it where it is kept, for
// example (bash)
//   { printf '%s\0' Setup_X.exe; cat Setup_X.exe; } > Setup_X.exe.msg
//   openssl pkeyutl -sign -rawin -inkey release-key.pem -in Setup_X.exe.msg -out Setup_X.exe.sig
// and an installation that signs its own files names its own public key in
// the setting.
#pragma once

#include <cstddef>

#include "platform/core/core.h"

// A signature file holds exactly this many bytes.
constexpr size_t kDownloadSignatureSize = 64;

// The built-in download public key: 32 bytes, base64.
extern const char kBuiltInDownloadPublicKey[];

// What the lobby tells the player about a refused file.
extern const char kBadSignatureText[];

enum ENUM_SIGNATURE_CHECK {
  SIGNATURE_VALID = 0,
  SIGNATURE_NO_FILE = 1,   // the downloaded file cannot be read
  SIGNATURE_MISSING = 2,   // no signature file, or not 64 bytes
  SIGNATURE_BAD_KEY = 3,   // the key is no Ed25519 public key
  SIGNATURE_INVALID = 4,   // the signature does not verify
};

// The download public key of the installation below `programFolder`
// (system form, ending with '\').
CString GetDownloadPublicKey(const CString& programFolder);

// The signature file of a downloaded file: its path and ".sig".
CString GetSignaturePath(const char* filePath);

// Checks the file at `filePath` (system path) under its name (the path's
// last part) against its signature file with `publicKey` (a value as the
// setting takes it). An ENUM_SIGNATURE_CHECK.
int VerifyDownloadSignature(const char* filePath, const char* publicKey);

// Removes a downloaded file and its signature file; missing ones are fine.
void DeleteDownloadedFile(const char* filePath);

// The check before a downloaded program is used: VerifyDownloadSignature
// with the installation's key; on any failure both files are deleted and
// the reason logged. An ENUM_SIGNATURE_CHECK.
int CheckDownloadedFile(const char* filePath, const CString& programFolder);
