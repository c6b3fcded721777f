#include "FakeTaskSink.h"
#include "platform/net/TestServers.h"

#include "engine/html/HtmlLinkTypes.h"
#include "engine/project/CConnectOptions.h"
#include "engine/project/CUrlString.h"
#include "fetch/CHPSTable.h"
#include "fetch/CHttpRefChecker.h"
#include "fetch/CTaskManager.h"
#include "fetch/ResultCodes.h"

#include "platform/net/CInternetConnection.h"
#include "platform/net/CInternetFile.h"
#include "platform/net/CInternetSession.h"

#include <gtest/gtest.h>

#include <sstream>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CHttpRefCheckerPathTest, ClimbingStepsAreDropped)
{
    bool bCorrected = false;
    EXPECT_STREQ(CHttpRefChecker::CorrectPath("/../../a.htm", bCorrected), "/a.htm");
    EXPECT_TRUE(bCorrected);
    EXPECT_STREQ(CHttpRefChecker::CorrectPath("../x/b.htm", bCorrected), "/x/b.htm");
    EXPECT_TRUE(bCorrected);
    EXPECT_STREQ(CHttpRefChecker::CorrectPath("/x/../b.htm", bCorrected), "/x/../b.htm");
    EXPECT_FALSE(bCorrected);
}

class CHttpRefCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = nettest::StartHttpServer(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        VOSTREL_REQUIRE(s_server ? std::string() : nettest::WhyNotStarted("the HTTP test server", {"python3"}));
    }

    static std::string Url(const std::string& path)
    {
        return "http://127.0.0.1:" + std::to_string(s_server->Port()) + path;
    }

    FakePage CheckOne(const std::string& path, int nLinkKind = LINK_KIND_PLAIN)
    {
        CConnectOptions options;
        options.SetNumThreads(1);
        options.SetAccessType(1);
        CTaskManager manager(&m_sink, nullptr, 0, &options);
        EXPECT_TRUE(manager.OpenInternetSession());
        const DWORD_PTR dwPage = ++m_nextPage;
        EXPECT_TRUE(manager.QueueUrl(dwPage, Url(path).c_str(), nLinkKind, TRUE));
        manager.StartThreads();
        EXPECT_TRUE(m_sink.WaitForDone(static_cast<int>(dwPage)));
        manager.RequestStop();
        manager.StopThreads();
        return m_sink.Page(dwPage);
    }

    static std::unique_ptr<nettest::ChildServer> s_server;
    FakeTaskSink m_sink;
    DWORD_PTR m_nextPage = 0;
};

std::unique_ptr<nettest::ChildServer> CHttpRefCheckerTest::s_server;

TEST_F(CHttpRefCheckerTest, APageIsFetchedAndParsed)
{
    const FakePage page = CheckOne("/page");
    EXPECT_EQ(page.title, "Test page");
    ASSERT_FALSE(page.results.empty());
    EXPECT_EQ(page.results.back().dwCode, RC_HTTP_OK);
    EXPECT_EQ(page.results.back().text, "OK");
    EXPECT_GT(page.lastModified, 0);
    EXPECT_GT(page.contentLength, 1000);
    EXPECT_EQ(page.done, 1);
}

TEST_F(CHttpRefCheckerTest, AnImageIsOnlyAskedForItsHeaders)
{
    const FakePage page = CheckOne("/page", LINK_KIND_IMAGE);
    EXPECT_EQ(page.title, "");
    EXPECT_EQ(page.results.back().dwCode, RC_HTTP_OK);
}

TEST_F(CHttpRefCheckerTest, ErrorStatusesAreReported)
{
    FakePage page = CheckOne("/status/404");
    EXPECT_EQ(page.results.back().dwCode, 0x84000021u);
    EXPECT_EQ(page.results.back().dwClass, RESULT_CLASS_NOT_FOUND);
    EXPECT_EQ(page.results.back().text, "404: Not Found");
    page = CheckOne("/status/403");
    EXPECT_EQ(page.results.back().dwCode, RC_HTTP_ERROR);
    EXPECT_EQ(page.results.back().text, "403: Forbidden");
    page = CheckOne("/status/401");
    EXPECT_EQ(page.results.back().dwCode, 0x8400001eu);
}

TEST_F(CHttpRefCheckerTest, AGarbledReplyIsAnErrorThatSaysWhatWasWrong)
{
    // Neither a mere "Unknown scheme" warning nor "Not enough memory".
    FakePage page = CheckOne("/raw/garbage");
    EXPECT_EQ(page.results.back().dwClass, RESULT_CLASS_ERROR);
    EXPECT_EQ(page.results.back().text, "The server's reply is not an HTTP reply");
    page = CheckOne("/raw/bighead");
    EXPECT_EQ(page.results.back().dwClass, RESULT_CLASS_ERROR);
    EXPECT_EQ(page.results.back().text, "The server's reply headers are larger than this program accepts (100 KB)");
}

TEST_F(CHttpRefCheckerTest, ARedirectToARelativeLocationIsAnErrorAndNotFollowed)
{
    const FakePage page = CheckOne("/redirect/301?to=/page");
    std::vector<DWORD> codes;
    for (const FakeResult& result : page.results)
        codes.push_back(result.dwCode);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 0x8400000cu), codes.end());
    EXPECT_EQ(std::find(codes.begin(), codes.end(), RC_HTTP_OK), codes.end());
    ASSERT_EQ(page.redirects.size(), 1u);
    EXPECT_EQ(page.redirects[0], Url("/page"));
    EXPECT_EQ(page.title, "");
}

TEST_F(CHttpRefCheckerTest, AnUnusedPortIsAConnectionFailure)
{
    CConnectOptions options;
    options.SetNumThreads(1);
    options.SetAccessType(1);
    options.SetConnectTimeout(5);
    CTaskManager manager(&m_sink, nullptr, 0, &options);
    ASSERT_TRUE(manager.OpenInternetSession());
    const std::string url = "http://127.0.0.1:" + std::to_string(nettest::FreeLoopbackPort()) + "/x";
    manager.QueueUrl(77, url.c_str(), LINK_KIND_PLAIN, TRUE);
    manager.StartThreads();
    ASSERT_TRUE(m_sink.WaitForDone(1));
    manager.RequestStop();
    manager.StopThreads();
    const FakePage page = m_sink.Page(77);
    EXPECT_EQ(page.results.back().dwCode, 0x80000016u);
    EXPECT_EQ(page.results.back().dwClass, RESULT_CLASS_ERROR);
}

} // namespace

namespace {

// Runs URLs through a task manager with the given options on one worker thread; page ids 1, 2...
void CheckUrls(FakeTaskSink& sink, const CConnectOptions& options, const std::vector<std::string>& urls,
    int nLinkKind = LINK_KIND_PLAIN, const char* lpszFormData = nullptr,
    const std::function<void(CTaskManager&)>& after = nullptr)
{
    CTaskManager manager(&sink, nullptr, 0, &options);
    ASSERT_TRUE(manager.OpenInternetSession());
    for (size_t i = 0; i < urls.size(); ++i)
        ASSERT_TRUE(manager.QueueUrl(i + 1, urls[i].c_str(), nLinkKind, TRUE, lpszFormData));
    manager.StartThreads();
    EXPECT_TRUE(sink.WaitForDone(static_cast<int>(urls.size())));
    manager.RequestStop();
    manager.StopThreads();
    if (after)
        after(manager);
}

CConnectOptions DirectOptions()
{
    CConnectOptions options;
    options.SetNumThreads(1);
    options.SetAccessType(1);
    options.SetConnectTimeout(5);
    return options;
}

bool HasCode(const std::vector<DWORD>& codes, DWORD dwCode)
{
    return std::find(codes.begin(), codes.end(), dwCode) != codes.end();
}

} // namespace

TEST_F(CHttpRefCheckerTest, CredentialsOfTheUrlAnswerA401Once)
{
    const std::string url = "http://user:secret@127.0.0.1:" + std::to_string(s_server->Port()) + "/auth";
    CheckUrls(m_sink, DirectOptions(), {url});
    const FakePage page = m_sink.Page(1);
    EXPECT_EQ(page.authRequests, 1);
    EXPECT_EQ(page.results.back().dwCode, RC_HTTP_OK);
    EXPECT_FALSE(HasCode(m_sink.Codes(1), 0x8400001eu));
}

TEST_F(CHttpRefCheckerTest, CredentialsOfTheOptionsServeOnlyTheSitesUrls)
{
    CConnectOptions options = DirectOptions();
    options.SetHttpCredentials("user", "secret");
    options.SetHttpCredentialsSite(Url("/").c_str());
    // The site's own server (same scheme, host and port) gets them; another host, the same host
    // on another port or by another scheme, and any host when no site is set, get none.
    const std::string otherHost = "http://localhost:" + std::to_string(s_server->Port()) + "/auth";
    CheckUrls(m_sink, options, {Url("/auth"), otherHost});
    EXPECT_EQ(m_sink.Page(1).authRequests, 1);
    EXPECT_EQ(m_sink.Page(1).results.back().dwCode, RC_HTTP_OK);
    const FakePage other = m_sink.Page(2);
    EXPECT_EQ(other.authRequests, 0);
    EXPECT_EQ(other.results.back().dwCode, RC_ERROR_TEXT);
    EXPECT_EQ(other.results.back().text, "401: Unauthorized (credentials withheld: the server is not the project's site)");

    FakeTaskSink noSite;
    options.SetHttpCredentialsSite("");
    CheckUrls(noSite, options, {Url("/auth")});
    EXPECT_EQ(noSite.Page(1).authRequests, 0);
    EXPECT_EQ(noSite.Page(1).results.back().dwCode, RC_ERROR_TEXT);
    FakeTaskSink secureSite;
    options.SetHttpCredentialsSite(("https://127.0.0.1:" + std::to_string(s_server->Port()) + "/").c_str());
    CheckUrls(secureSite, options, {Url("/auth")});
    EXPECT_EQ(secureSite.Page(1).authRequests, 0);
}

TEST_F(CHttpRefCheckerTest, NoReportOrLogShowsTheCredentialsOfAUrl)
{
    std::ostringstream log;
    const std::string port = std::to_string(s_server->Port());
    const std::string elsewhere = "http://bob:pw2@127.0.0.2:" + port + "/page";
    {
        CConnectOptions options = DirectOptions();
        CTaskManager manager(&m_sink, &log, 0, &options);
        ASSERT_TRUE(manager.OpenInternetSession());
        // A page behind a login, and a redirect whose location carries other credentials.
        ASSERT_TRUE(manager.QueueUrl(1, ("http://user:secret@127.0.0.1:" + port + "/auth").c_str(), 1, TRUE));
        ASSERT_TRUE(manager.QueueUrl(2, ("http://user:secret@127.0.0.1:" + port + "/redirect/302?to=" + elsewhere).c_str(),
            1, TRUE));
        ASSERT_TRUE(manager.QueueUrl(3, ("http://user:secret@127.0.0.1:" + port + "/redirect/301?to=/page").c_str(), 1,
            TRUE));
        manager.StartThreads();
        ASSERT_TRUE(m_sink.WaitForDone(3));
        manager.RequestStop();
        manager.StopThreads();
    }
    EXPECT_EQ(m_sink.Page(1).results.back().dwCode, RC_HTTP_OK);
    const std::string target = "http://127.0.0.2:" + port + "/page";
    EXPECT_EQ(m_sink.Page(2).results.back().text, "302 -> " + target);
    EXPECT_EQ(m_sink.Page(2).links, (std::vector<std::string> {target}));
    EXPECT_EQ(m_sink.Page(3).redirects, (std::vector<std::string> {Url("/page")}));
    for (DWORD_PTR id : {1, 2, 3}) {
        for (const FakeResult& result : m_sink.Page(id).results) {
            EXPECT_EQ(result.text.find("secret"), std::string::npos) << result.text;
            EXPECT_EQ(result.text.find("pw2"), std::string::npos) << result.text;
        }
    }
    // The engine log shows the requests, but no credential: neither the Authorization header's
    // value (Base64 of user:secret) nor a URL's user information.
    const std::string text = log.str();
    EXPECT_NE(text.find("Authorization: [withheld]"), std::string::npos);
    EXPECT_EQ(text.find("dXNlcjpzZWNyZXQ"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.find("pw2"), std::string::npos);
}

TEST_F(CHttpRefCheckerTest, WrongCredentialsAreSentOnceAndThe401Reported)
{
    const std::string url = "http://user:wrong@127.0.0.1:" + std::to_string(s_server->Port()) + "/auth";
    CheckUrls(m_sink, DirectOptions(), {url});
    const FakePage page = m_sink.Page(1);
    EXPECT_EQ(page.authRequests, 1);
    EXPECT_EQ(page.results.back().dwCode, 0x8400001eu);
    EXPECT_EQ(page.results.back().text, "401: Unauthorized");
}

TEST_F(CHttpRefCheckerTest, AServerThatRefusesHeadGetsGetFromTheSecondRefusalOn)
{
    // Images are only asked for their headers, so they go out as HEAD first.
    const std::vector<std::string> urls = {Url("/nohead/1"), Url("/nohead/2"), Url("/nohead/3")};
    CheckUrls(m_sink, DirectOptions(), urls, LINK_KIND_IMAGE, nullptr, [&](CTaskManager& manager) {
        CHost* pHost = manager.GetHostTable().FindOrAddHost("127.0.0.1");
        CHPS* pHps = pHost->FindOrAddHps(static_cast<UINT>(s_server->Port()), CUrlString(Url("/").c_str()).GetSchemeIndex());
        EXPECT_TRUE(pHps->HeadCallsForGet());
    });
    for (DWORD_PTR id : {1, 2, 3}) {
        EXPECT_EQ(m_sink.Page(id).results.back().dwCode, RC_HTTP_OK) << id;
        EXPECT_EQ(m_sink.Page(id).title, "") << id;
    }
}

TEST_F(CHttpRefCheckerTest, FormDataGoesOutAsAPost)
{
    CheckUrls(m_sink, DirectOptions(), {Url("/echo")}, LINK_KIND_PLAIN, "a=1&b=two");
    EXPECT_EQ(m_sink.Page(1).title, "POST|application/x-www-form-urlencoded|a=1&b=two");
    EXPECT_EQ(m_sink.Page(1).results.back().dwCode, RC_HTTP_OK);
}

TEST_F(CHttpRefCheckerTest, ARedirectToAnotherHostIsReportedAsGivenAndNotFollowed)
{
    const std::string target = "http://127.0.0.2:" + std::to_string(s_server->Port()) + "/page";
    CheckUrls(m_sink, DirectOptions(), {Url("/redirect/302?to=" + target)});
    const FakePage page = m_sink.Page(1);
    EXPECT_TRUE(HasCode(m_sink.Codes(1), RC_HTTP_OK));
    EXPECT_FALSE(HasCode(m_sink.Codes(1), 0x8400000cu));
    // The redirect report of the notification interface names the new URL and files it as a link.
    EXPECT_EQ(page.results.back().dwCode, 0x8400000eu);
    EXPECT_EQ(page.results.back().text, "302 -> " + target);
    ASSERT_EQ(page.redirects.size(), 1u);
    EXPECT_EQ(page.redirects[0], target);
    EXPECT_EQ(page.links, (std::vector<std::string> {target}));
    EXPECT_EQ(page.title, "");
}

TEST_F(CHttpRefCheckerTest, AnEndlessOrDrippingReplyEndsAtTheLimitsOfTheCheck)
{
    const CConnectOptions defaults;
    EXPECT_EQ(defaults.GetCheckTimeLimit(), 60);
    EXPECT_EQ(defaults.GetCheckSizeLimit(), 50u * 1024 * 1024);
    CConnectOptions options = DirectOptions();
    options.SetCheckTimeLimit(2);
    options.SetCheckSizeLimit(1024 * 1024);
    // A page that never ends, fast (the size limit ends it) and slow (the time limit does, though
    // the server is never silent long enough for the receive time-out); then a page as usual.
    CheckUrls(m_sink, options,
        {Url("/endless?type=text/html&piece=65536&pause=0"), Url("/endless?type=text/html&piece=10&pause=0.2"),
            Url("/page")});
    const FakeResult big = m_sink.Page(1).results.back();
    EXPECT_EQ(big.dwClass, RESULT_CLASS_ERROR);
    EXPECT_EQ(big.text, "Stopped: the reply is larger than its limit of 1 MB");
    const FakeResult slow = m_sink.Page(2).results.back();
    EXPECT_EQ(slow.dwClass, RESULT_CLASS_ERROR);
    EXPECT_EQ(slow.text, "Stopped: the check took longer than its limit of 2 s");
    // The next URL of the same server is checked as usual.
    EXPECT_EQ(m_sink.Page(3).results.back().dwCode, RC_HTTP_OK);
    EXPECT_EQ(m_sink.Page(3).title, "Test page");
}

TEST_F(CHttpRefCheckerTest, AConnectFailureIsRetriedLaterWhileTheTableIsBusy)
{
    CConnectOptions options = DirectOptions();
    CTaskManager manager(&m_sink, nullptr, 0, &options);
    ASSERT_TRUE(manager.OpenInternetSession());
    const std::string closed = "http://127.0.0.1:" + std::to_string(nettest::FreeLoopbackPort()) + "/x";
    ASSERT_TRUE(manager.QueueUrl(1, closed.c_str(), LINK_KIND_PLAIN, TRUE));
    for (int i = 2; i <= 5; ++i) {
        const std::string other = "http://127.0.0." + std::to_string(i) + ":1/y";
        ASSERT_TRUE(manager.QueueUrl(static_cast<DWORD_PTR>(i), other.c_str(), LINK_KIND_PLAIN, TRUE));
    }
    // Driven by hand: the other four URLs are taken but not checked, so the table counts five
    // running while the first one fails.
    CHPSTable& table = manager.GetHostTable();
    std::vector<CURLToCheck*> taken;
    CURLToCheck* pRecord = nullptr;
    for (int i = 0; i < 5; ++i) {
        CURLToCheck* p = table.TakeNextUrl();
        ASSERT_NE(p, nullptr);
        (p->GetCallerId() == 1 ? pRecord : taken.emplace_back(p)) = p;
    }
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->GetTryCount(), 1);
    // The checker waits before it queues the URL again; a stop cuts the wait short.
    std::thread stopper([&] {
        while (!HasCode(m_sink.Codes(1), 0x84000014u) && !manager.IsStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        manager.RequestStop();
    });
    std::unique_ptr<CRefChecker> pChecker = CreateRefChecker(&manager, &m_sink, pRecord->GetHpsup());
    if (pChecker->Check(pRecord))
        pChecker->CheckMore();
    pChecker->Finish();
    manager.RequestStop();
    stopper.join();
    EXPECT_TRUE(pRecord->IsRequeued());
    EXPECT_EQ(m_sink.Page(1).done, 0);
    EXPECT_EQ(m_sink.Page(1).results.back().dwCode, 0x84000014u);
    EXPECT_EQ(m_sink.Page(1).results.back().text, "Retrying (connect failure)");
    CHPSUP* pEntry = pRecord->GetHpsup();
    table.ReleaseUrl(pRecord);
    CURLToCheck* pAgain = table.TakeNextUrlOfSameHps(pEntry);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(pAgain->GetCallerId(), 1u);
    EXPECT_EQ(pAgain->GetTryCount(), 4);
    table.ReleaseUrl(pAgain);
    for (CURLToCheck* p : taken) {
        CHPSUP* pOther = p->GetHpsup();
        table.ReleaseUrl(p);
        pOther->ReleaseHps();
    }
    pEntry->ReleaseHps();
}

class CHttpsRefCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto suite = std::make_unique<nettest::SuiteServer>();
        if (nettest::StartHttpsServer(*suite))
            s_server = std::move(suite);
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        VOSTREL_REQUIRE(s_server ? std::string()
                                 : nettest::WhyNotStarted("the HTTPS test server", {"openssl", "python3"}));
    }
    static std::string Url(const std::string& path)
    {
        return "https://127.0.0.1:" + std::to_string(s_server->Port()) + path;
    }

    static std::unique_ptr<nettest::SuiteServer> s_server;
    FakeTaskSink m_sink;
};

std::unique_ptr<nettest::SuiteServer> CHttpsRefCheckerTest::s_server;

TEST_F(CHttpsRefCheckerTest, ASelfSignedCertificateIsAWarningOnceAndThenIgnored)
{
    CheckUrls(m_sink, DirectOptions(), {Url("/page"), Url("/page")});
    const FakePage first = m_sink.Page(1);
    ASSERT_GE(first.results.size(), 2u);
    EXPECT_EQ(first.results[1].dwCode, RC_WARNING_TEXT);
    EXPECT_EQ(first.results[1].dwClass, RESULT_CLASS_WARNING);
    EXPECT_EQ(first.results[1].text, "Sec. Cert. authority not trusted");
    EXPECT_EQ(first.results.back().dwCode, RC_WARNING_TEXT);
    EXPECT_EQ(first.title, "Test page");
    // The entry now ignores the problem from the start.
    const FakePage second = m_sink.Page(2);
    EXPECT_EQ(second.title, "Test page");
    EXPECT_FALSE(HasCode(m_sink.Codes(2), RC_WARNING_TEXT));
    EXPECT_EQ(second.results.back().dwCode, RC_HTTP_OK);
}

TEST_F(CHttpsRefCheckerTest, AServerWhoseCertificateWentUncheckedGetsNoCredentials)
{
    // Credentials of the URL, after the certificate warning, and of the options with the ignore
    // option set: the 401 stands, and the result says why nothing was sent.
    const std::string port = std::to_string(s_server->Port());
    CConnectOptions options = DirectOptions();
    options.SetHttpCredentials("user", "secret");
    options.SetHttpCredentialsSite(Url("/").c_str());
    CheckUrls(m_sink, options, {"https://user:secret@127.0.0.1:" + port + "/auth"});
    const FakePage page = m_sink.Page(1);
    EXPECT_EQ(page.authRequests, 0);
    EXPECT_EQ(page.results.back().dwCode, RC_ERROR_TEXT);
    EXPECT_EQ(page.results.back().text,
        "401: Unauthorized (credentials withheld: the server's certificate was not verified)");

    FakeTaskSink ignoring;
    options.SetHttpsIgnoreCertErrors(1);
    CheckUrls(ignoring, options, {Url("/auth")});
    EXPECT_EQ(ignoring.Page(1).authRequests, 0);
    EXPECT_EQ(ignoring.Page(1).results.back().text, page.results.back().text);

    // Neither does the internet layer send what a caller sets when checks are off.
    CInternetSession session("VostrelTest", 1, INTERNET_OPEN_TYPE_DIRECT);
    std::unique_ptr<CHttpConnection> connection(
        session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(s_server->Port()), "user", "secret"));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest("GET", "/auth", nullptr, 1, nullptr, nullptr,
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_SECURE));
    file->SetOption(INTERNET_OPTION_SECURITY_FLAGS, static_cast<DWORD>(SECURITY_FLAG_IGNORE_UNKNOWN_CA));
    file->SendRequest();
    DWORD dwStatus = 0;
    ASSERT_TRUE(file->QueryInfoStatusCode(dwStatus));
    EXPECT_EQ(dwStatus, 401u);
}

TEST_F(CHttpsRefCheckerTest, TheIgnoreOptionPassesTheCertificateWithoutAWord)
{
    CConnectOptions options = DirectOptions();
    options.SetHttpsIgnoreCertErrors(1);
    CheckUrls(m_sink, options, {Url("/page")});
    EXPECT_EQ(m_sink.Codes(1), (std::vector<DWORD> {RC_CHECKING, RC_HTTP_OK}));
    EXPECT_EQ(m_sink.Page(1).title, "Test page");
}
