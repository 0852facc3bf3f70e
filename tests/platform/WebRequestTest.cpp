/*
 * Runs WebRequest against a loopback HTTP server and checks body, status code, error text and the
 * lines that reach stderr. Asynchronous tests start requests, poll them through WaitDone and only
 * then read the results. Failures gather in a list shared by all requests, which ReportFailures
 * prints and empties, so the fixture drains it after each test. Tests that look at stderr bracket
 * the calls with CaptureStderr and GetCapturedStderr, which have to come in pairs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/EnvVar.h"
#include "support/TempDir.h"
#include "support/HttpServer.h"
#include "engine/platform/Files.h"
#include "engine/platform/WebRequest.h"

using namespace fw;
using fwtest::HttpServer;

namespace {

// A proxy from the environment must not see the loopback requests; set before any thread runs.
const bool kNoProxy = [] {
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  // The value itself does not matter: initialising a namespace-scope constant is what makes the
  // setenv calls run during static initialisation.
  return true;
}();

// Polls every 2 ms on the steady clock, so a change of the wall clock cannot shorten or stretch
// the limit. isDone is read afresh at the end, so a request that finishes during the last sleep
// still counts.
bool WaitDone(const std::shared_ptr<WebRequest>& r, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!r->isDone() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return r->isDone();
}

class WebRequestTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The timeouts are static state that some tests shorten. TearDown also runs after a failed
    // ASSERT, so the short values do not reach the next test.
    WebRequest::SetTimeoutsForTesting(0, 0);
    // What this test left unreported must not show up in the next one's report.
    testing::internal::CaptureStderr();
    WebRequest::ReportFailures();
    testing::internal::GetCapturedStderr();
  }
  // gtest builds a new fixture for each test, so each one gets its own server, which lives until
  // after TearDown.
  HttpServer server;
};

}  // namespace

TEST_F(WebRequestTest, GetReturnsTheBody) {
  ASSERT_NE(server.port(), 0);
  struct Case {
    std::string path, body;
  } cases[] = {
      {"/hello", "Hello, Fareway\n"},
      {"/utf8", "{\"GREETING\": \"你好 こんにちは\"}"},
      {"/big", fwtest::BigBody()},
      {"/redirect", "Hello, Fareway\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = WebRequest::Get(server.Url(c.path));
    ASSERT_TRUE(WaitDone(r, 10));
    EXPECT_EQ(r->error(), "");
    // The /redirect case expects the same 200 and body as /hello, so a redirect has to be followed
    // and not handed to the caller as a result.
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), c.body);
  }
}

// An HTTP error status is a completed request that also carries an error: status and body stay
// readable next to error(). The failure is queued silently and printed only when ReportFailures is
// called.
TEST_F(WebRequestTest, NotFoundCompletesWithStatusBodyAndOneReport) {
  testing::internal::CaptureStderr();
  auto r = WebRequest::Get(server.Url("/missing"));
  ASSERT_TRUE(WaitDone(r, 10));
  std::string fromNetwork = testing::internal::GetCapturedStderr();
  EXPECT_EQ(fromNetwork, "") << "the network thread prints nothing itself";
  // A second capture, so that the line printed by ReportFailures is kept apart from anything the
  // network thread wrote.
  testing::internal::CaptureStderr();
  auto failures = WebRequest::ReportFailures();
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].url, server.Url("/missing"));
  EXPECT_EQ(failures[0].error, "HTTP 404");
  EXPECT_TRUE(WebRequest::ReportFailures().empty()) << "each failure is reported once";
  EXPECT_EQ(r->responseCode(), 404);
  EXPECT_EQ(r->error(), "HTTP 404");
  EXPECT_EQ(r->text(), "no such file");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("fareway: GET " + server.Url("/missing") + " failed: HTTP 404"), std::string::npos)
      << err;
}

TEST_F(WebRequestTest, ClosedPortFailsWithoutWaitingForTheTimeout) {
  auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/x");
  // Well under the 5 s connect timeout: a refused connection ends at once.
  ASSERT_TRUE(WaitDone(r, 4));
  EXPECT_NE(r->error(), "");
  // No HTTP response arrived, so the status stays 0. This tells a failed connection from an HTTP
  // failure such as 404.
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_EQ(r->text(), "");
}

TEST_F(WebRequestTest, SilentHostTimesOutWhileOtherRequestsGoOn) {
  WebRequest::SetTimeoutsForTesting(1000, 1500);
  auto silent = WebRequest::Get(server.Url("/hang"));
  auto quick = WebRequest::Get(server.Url("/hello"));
  ASSERT_TRUE(WaitDone(quick, 10));
  // Holds only while quick ends before the shortened timeouts end silent, so these must stay well
  // above the time of a loopback request.
  EXPECT_FALSE(silent->isDone()) << "a silent host must not hold up other requests";
  // Results may be read while a request is still running; until it ends they are empty text and
  // status 0.
  EXPECT_EQ(silent->text(), "");
  EXPECT_EQ(silent->responseCode(), 0);
  EXPECT_EQ(quick->text(), "Hello, Fareway\n");
  ASSERT_TRUE(WaitDone(silent, 10));
  EXPECT_NE(silent->error().find("timed out"), std::string::npos) << silent->error();
  EXPECT_EQ(silent->responseCode(), 0);
}

TEST_F(WebRequestTest, ManyRequestsAtOnceAllComplete) {
  std::vector<std::shared_ptr<WebRequest>> rs;
  testing::internal::CaptureStderr();
  // Indexes 2, 5, 8 up to 23 ask for the missing page: 8 failures mixed among 16 successes, so a
  // result delivered to the wrong handle shows up.
  for (int i = 0; i < 24; ++i) rs.push_back(WebRequest::Get(server.Url(i % 3 == 2 ? "/missing" : "/hello")));
  for (size_t i = 0; i < rs.size(); ++i) {
    ASSERT_TRUE(WaitDone(rs[i], 10)) << i;
    EXPECT_EQ(rs[i]->responseCode(), i % 3 == 2 ? 404 : 200) << i;
    EXPECT_EQ(rs[i]->text(), i % 3 == 2 ? "no such file" : "Hello, Fareway\n") << i;
  }
  // Only ends the capture. The failures stay queued, and TearDown drains them.
  testing::internal::GetCapturedStderr();
}

TEST_F(WebRequestTest, DroppedHandleDoesNotDisturbLaterRequests) {
  WebRequest::SetTimeoutsForTesting(200, 300);
  // The returned shared_ptr is a temporary that dies with this statement, so from here on the test
  // itself does not keep the request alive.
  std::weak_ptr<WebRequest> silent = WebRequest::Get(server.Url("/hang"));
  std::weak_ptr<WebRequest> big = WebRequest::Get(server.Url("/big"));
  auto r = WebRequest::Get(server.Url("/hello"));
  ASSERT_TRUE(WaitDone(r, 10));
  EXPECT_EQ(r->text(), "Hello, Fareway\n");
  // The network thread lets go of each request once it has ended.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((!silent.expired() || !big.expired()) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(silent.expired());
  EXPECT_TRUE(big.expired());
}

TEST_F(WebRequestTest, FileUrlsAreRead) {
  fwtest::TempDir dir;
  // The text is 8 bytes long; the terminating zero is not written.
  ASSERT_TRUE(WriteAllBytes(dir / "Fareway_en.json", "{\"a\": 1}", 8));
  auto r = WebRequest::Get("file://" + (dir / "Fareway_en.json"));
  ASSERT_TRUE(WaitDone(r, 10));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->text(), "{\"a\": 1}");
}

// No WaitDone is needed: the request is finished before Get returns, and its message is printed on
// the spot without a call to ReportFailures.
TEST_F(WebRequestTest, EmptyUrlFailsAtOnce) {
  testing::internal::CaptureStderr();
  auto r = WebRequest::Get("");
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "empty URL");
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST_F(WebRequestTest, BlockingGet) {
  bool ok = false;
  EXPECT_EQ(WebRequest::GetBlocking(server.Url("/utf8"), &ok), "{\"GREETING\": \"你好 こんにちは\"}");
  EXPECT_TRUE(ok);
  testing::internal::CaptureStderr();
  EXPECT_EQ(WebRequest::GetBlocking(server.Url("/missing"), &ok), "no such file");
  EXPECT_FALSE(ok);
  // Set back to true so that the false checked below must come from the refused connection and not
  // from the 404 before it.
  ok = true;
  EXPECT_EQ(WebRequest::GetBlocking("http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()), &ok), "");
  EXPECT_FALSE(ok);
  std::string err = testing::internal::GetCapturedStderr();
  // One line for each of the two failures, printed by GetBlocking itself.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

TEST_F(WebRequestTest, SettleReportsWhatFailedAndWhatIsStillRunning) {
  WebRequest::SetTimeoutsForTesting(1000, 1500);
  const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(HttpServer::ClosedPort()) + "/x";
  auto refused = WebRequest::Get(refusedUrl);
  auto silent = WebRequest::Get(server.Url("/hang"));
  // Makes sure the refused request has already failed when Settle runs; the checks below rely on
  // it being listed before the one still running.
  ASSERT_TRUE(WaitDone(refused, 4));
  testing::internal::CaptureStderr();
  auto failures = WebRequest::Settle(0.2);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(failures.size(), 2u) << err;
  EXPECT_EQ(failures[0].url, refusedUrl);
  EXPECT_EQ(failures[1].url, server.Url("/hang"));
  EXPECT_EQ(failures[1].error, "still running when the game closed");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  // Settle reports a running request but does not cancel it, so it is still counted.
  EXPECT_EQ(WebRequest::InFlight(), 1);
  // The silent one times out by itself; its failure waits for the next report.
  ASSERT_TRUE(WaitDone(silent, 10));
  EXPECT_EQ(WebRequest::InFlight(), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(WebRequest::ReportFailures().size(), 1u);
  testing::internal::GetCapturedStderr();
}
