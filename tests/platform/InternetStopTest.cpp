// Ending a session's transfers from another thread through its stop
// check, and the answer's content type.
#include "platform/inet/inet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScopedEnv.h"

namespace {

class InternetStopTest : public ::testing::Test {
 protected:
  // Each call replaces the fixture's connection, so only the latest connection is owned here,
  // while the returned file belongs to the caller.
  std::unique_ptr<CHttpFile> Open(CInternetSession& session, const char* object) {
    connection.reset(session.GetHttpConnection("127.0.0.1", server.port()));
    return std::unique_ptr<CHttpFile>(
        connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, object, nullptr, 1, nullptr, nullptr, 0));
  }

  orvtest::ScopedEnv noProxy{"no_proxy", "*"};
  orvtest::LocalHttpServer server;
  std::unique_ptr<CHttpConnection> connection;
};

TEST_F(InternetStopTest, AStopCheckEndsAWaitingTransfer) {
  orvtest::LocalHttpServer::Reply silent;
  silent.stallBeforeHeaders = true;
  server.Set("/silent", silent);
  orvtest::LocalHttpServer::Reply half;
  half.body = std::string(1000, 'x');
  half.stallAfter = 100;
  server.Set("/half", half);

  CInternetSession session;  // the usual minute of patience
  std::atomic<int> asked{0};
  // The check answers false for its first three calls and true from the fourth, so the request
  // ends while the server is still stalled before its headers, well short of the session's minute.
  session.SetStopCheck([&] { return ++asked > 3; });
  DWORD error = 0;
  try {
    Open(session, "/silent")->SendRequest();
  } catch (const CInternetException& e) {
    error = e.m_dwError;
  }
  // A stop surfaces as ERROR_INTERNET_OPERATION_CANCELLED, not as a time-out.
  EXPECT_EQ(error, ERROR_INTERNET_OPERATION_CANCELLED);

  // Stopped half-way through the body: what came is handed out, then the
  // read throws.
  bool stop = false;
  // A plain flag, set on this thread between reads, so the stop lands after the first block has
  // come.
  session.SetStopCheck([&] { return stop; });
  std::unique_ptr<CHttpFile> file = Open(session, "/half");
  ASSERT_TRUE(file->SendRequest());
  char block[50];
  // These 50 are the first half of the 100 bytes the server sends before stalling.
  ASSERT_EQ(file->Read(block, sizeof block), 50u);
  stop = true;
  error = 0;
  std::string got(block, 50);
  try {
    while (UINT n = file->Read(block, sizeof block)) got.append(block, n);
  } catch (const CInternetException& e) {
    error = e.m_dwError;
  }
  EXPECT_EQ(error, ERROR_INTERNET_OPERATION_CANCELLED);
  // No more than the 100 bytes sent before the stall can have arrived.
  EXPECT_LE(got.size(), 100u);
}

TEST_F(InternetStopTest, TheContentTypeIsAnswered) {
  orvtest::LocalHttpServer::Reply typed;
  typed.body = "<p>";
  typed.headers = "Content-Type: text/html; charset=GBK\r\n";
  server.Set("/typed", typed);
  server.Set("/plain", orvtest::LocalHttpServer::Reply{});
  CInternetSession session;
  std::unique_ptr<CHttpFile> file = Open(session, "/typed");
  CString type;
  // Before SendRequest there are no headers, so QueryInfo answers false.
  EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, type));  // nothing sent yet
  ASSERT_TRUE(file->SendRequest());
  ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, type));
  EXPECT_STREQ(type, "text/html; charset=GBK");
  file = Open(session, "/plain");
  ASSERT_TRUE(file->SendRequest());
  // An empty Reply sends no Content-Type, and QueryInfo then answers false.
  EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, type));
}

}  // namespace
