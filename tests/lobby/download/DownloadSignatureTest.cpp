// Signatures of downloaded programs: the key setting and its forms, and
// which files pass (only one whose signature verifies with the key for
// its bytes under its own name).
#include "lobby/download/DownloadSignature.h"

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/lobby/DownloadTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

using orvtest::ProgramFolder;
using orvtest::TestSigner;
using orvtest::WriteFile;

const std::string kProgram = "#!/bin/sh\necho 安装程序\n";
const std::string kName = "Setup_游戏.exe";

class Signature : public ::testing::Test {
 protected:
  CString Path() const { return folder_.folder() + "download\\" + kName.c_str(); }
  std::string OsPath() const { return folder_.Os("download/" + platform::GbkToUtf8(kName)); }
  void Write(const std::string& program, const std::string* signature) {
    WriteFile(OsPath(), program);
    std::filesystem::remove(OsPath() + ".sig");
    if (signature != nullptr) WriteFile(OsPath() + ".sig", *signature);
  }

  ProgramFolder folder_;
  TestSigner signer_;
};

TEST_F(Signature, KeySettingAndBuiltInDefault) {
  EXPECT_EQ(GetDownloadPublicKey(folder_.folder()), kBuiltInDownloadPublicKey);  // no configuration file
  folder_.SetPublicKey("");
  EXPECT_EQ(GetDownloadPublicKey(folder_.folder()), kBuiltInDownloadPublicKey);
  folder_.SetPublicKey(signer_.PublicKeyBase64());
  EXPECT_EQ(GetDownloadPublicKey(folder_.folder()), signer_.PublicKeyBase64().c_str());

  // The built-in key is a real Ed25519 key: a file signed with another key
  // fails as a wrong signature, not as a broken key.
  const std::string signature = signer_.Sign(kName, kProgram);
  Write(kProgram, &signature);
  EXPECT_EQ(VerifyDownloadSignature(Path(), kBuiltInDownloadPublicKey), SIGNATURE_INVALID);
}

TEST_F(Signature, KeyForms) {
  const std::string signature = signer_.Sign(kName, kProgram);
  Write(kProgram, &signature);
  const std::string pem = signer_.PublicKeyPem();
  std::string body = pem;  // the PEM body alone, on one line
  for (const char* armour : {"-----BEGIN PUBLIC KEY-----", "-----END PUBLIC KEY-----", "\n"}) {
    for (size_t at; (at = body.find(armour)) != std::string::npos;) body.erase(at, strlen(armour));
  }
  struct Case {
    std::string key;
    int result;
  };
  const Case cases[] = {
      {signer_.PublicKeyBase64(), SIGNATURE_VALID},
      {" " + signer_.PublicKeyBase64() + " ", SIGNATURE_VALID},
      {pem, SIGNATURE_VALID},
      {body, SIGNATURE_VALID},
      {TestSigner(9).PublicKeyBase64(), SIGNATURE_INVALID},
      {"", SIGNATURE_BAD_KEY},
      {"not base64 at all", SIGNATURE_BAD_KEY},
      {signer_.PublicKeyBase64().substr(0, 40), SIGNATURE_BAD_KEY},
      // A DER key of another kind (an X25519 key has the same size).
      {"MCowBQYDK2VuAyEAIM+9pgOwyeiTspCVAb3iD+01KoCHBF6tuoFC5lPzAcI=", SIGNATURE_BAD_KEY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(VerifyDownloadSignature(Path(), c.key.c_str()), c.result);
  }
}

TEST_F(Signature, OnlyAVerifiedFileIsKept) {
  folder_.SetPublicKey(signer_.PublicKeyBase64());
  const std::string good = signer_.Sign(kName, kProgram);
  std::string flipped = good;
  flipped[10] = static_cast<char>(flipped[10] ^ 1);
  const std::string otherKey = TestSigner(9).Sign(kName, kProgram);
  const std::string ofOtherFile = signer_.Sign(kName, kProgram + " ");
  // A signed file under another name: an installer served as the update.
  const std::string ofOtherName = signer_.Sign("LobbySetup.exe", kProgram);
  const std::string ofFolderAndName = signer_.Sign("download\\" + kName, kProgram);
  const std::string ofBytesAlone = signer_.SignMessage(kProgram);
  const std::string shortOne = good.substr(0, 63);
  const std::string longOne = good + "x";
  struct Case {
    const char* what;
    const std::string* signature;
    int result;
  };
  const Case cases[] = {
      {"good", &good, SIGNATURE_VALID},
      {"missing", nullptr, SIGNATURE_MISSING},
      {"one bit changed", &flipped, SIGNATURE_INVALID},
      {"another key's", &otherKey, SIGNATURE_INVALID},
      {"of another file", &ofOtherFile, SIGNATURE_INVALID},
      {"of this file under another name", &ofOtherName, SIGNATURE_INVALID},
      {"of this file under its folder and name", &ofFolderAndName, SIGNATURE_INVALID},
      {"of the bytes without the name", &ofBytesAlone, SIGNATURE_INVALID},
      {"63 bytes", &shortOne, SIGNATURE_MISSING},
      {"65 bytes", &longOne, SIGNATURE_MISSING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(kProgram, c.signature);
    EXPECT_EQ(CheckDownloadedFile(Path(), folder_.folder()), c.result);
    const bool kept = c.result == SIGNATURE_VALID;
    EXPECT_EQ(std::filesystem::exists(OsPath()), kept);
    EXPECT_EQ(std::filesystem::exists(OsPath() + ".sig"), kept);
  }
}

// The name is the path's last part, read as GBK: the trail byte 0x5C of
// "乗" is no folder separator.
TEST_F(Signature, NameWithABackslashTrailByte) {
  const std::string name = "乗.exe";
  ASSERT_EQ(name[1], '\\');
  WriteFile(folder_.Os("download/" + platform::GbkToUtf8(name)), kProgram);
  WriteFile(folder_.Os("download/" + platform::GbkToUtf8(name)) + ".sig", signer_.Sign(name, kProgram));
  const CString path = folder_.folder() + "download\\" + name.c_str();
  EXPECT_EQ(VerifyDownloadSignature(path, signer_.PublicKeyBase64().c_str()), SIGNATURE_VALID);
}

// A release signed as the signing notes say, with the openssl tool: it
// verifies under its own name and under no other.
TEST_F(Signature, SignedWithTheOpensslTool) {
  const std::string dir = folder_.Os("download");
  WriteFile(dir + "/Setup_X.exe", kProgram);
  orvtest::ChildProcess sign;
  ASSERT_TRUE(sign.Start({"bash", "-c",
                          "cd \"$1\" && openssl genpkey -algorithm ed25519 -out key.pem &&"
                          " openssl pkey -in key.pem -pubout -out public.pem &&"
                          " { printf '%s\\0' Setup_X.exe; cat Setup_X.exe; } > Setup_X.exe.msg &&"
                          " openssl pkeyutl -sign -rawin -inkey key.pem -in Setup_X.exe.msg -out Setup_X.exe.sig",
                          "bash", dir}));
  ASSERT_EQ(sign.Wait(30000), 0);
  const std::string key = orvtest::ReadFile(dir + "/public.pem");
  EXPECT_EQ(VerifyDownloadSignature(folder_.folder() + "download\\Setup_X.exe", key.c_str()), SIGNATURE_VALID);
  std::filesystem::copy_file(dir + "/Setup_X.exe", dir + "/LobbySetup.exe");
  std::filesystem::copy_file(dir + "/Setup_X.exe.sig", dir + "/LobbySetup.exe.sig");
  EXPECT_EQ(VerifyDownloadSignature(folder_.folder() + "download\\LobbySetup.exe", key.c_str()), SIGNATURE_INVALID);
}

TEST_F(Signature, EmptyAndMissingFiles) {
  folder_.SetPublicKey(signer_.PublicKeyBase64());
  const std::string ofEmpty = signer_.Sign(kName, "");
  Write("", &ofEmpty);
  EXPECT_EQ(VerifyDownloadSignature(Path(), signer_.PublicKeyBase64().c_str()), SIGNATURE_VALID);
  std::filesystem::remove(OsPath());
  EXPECT_EQ(CheckDownloadedFile(Path(), folder_.folder()), SIGNATURE_NO_FILE);
  EXPECT_FALSE(std::filesystem::exists(OsPath() + ".sig"));
  EXPECT_EQ(VerifyDownloadSignature(folder_.folder() + "download\\", signer_.PublicKeyBase64().c_str()),
            SIGNATURE_NO_FILE);  // a folder is no file
}

}  // namespace
