// The FTP checker against a loopback FTP server: pages read and parsed, sizes and dates from the
// listing, missing files, folders, refused logins that stick to their entry, both transfer modes,
// and the CERN-type proxy path.
#include "FakeTaskSink.h"
#include "platform/net/TestServers.h"

#include "engine/html/HtmlLinkTypes.h"
#include "engine/project/CConnectOptions.h"
#include "fetch/CFtpRefChecker.h"
#include "fetch/CHPSTable.h"
#include "fetch/CTaskManager.h"
#include "fetch/ResultCodes.h"
#include "platform/core/SystemTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr char kPage[] = "<html><head><title>Ftp home</title>\n"
                         "<meta name=\"keywords\" content=\"boats, sails\">\n"
                         "<meta name=\"description\" content=\"All about boats\">\n"
                         "</head><body><a href=\"docs/a.html\">a</a></body></html>\n";

TEST(CFtpRefCheckerPathTest, SlashesAreTrimmedAndAnEmptyPathIsTheLoginFolder)
{
    EXPECT_STREQ(CFtpRefChecker::GetRequestPath("/docs/a.html"), "docs/a.html");
    EXPECT_STREQ(CFtpRefChecker::GetRequestPath("/docs/"), "docs");
    EXPECT_STREQ(CFtpRefChecker::GetRequestPath("/"), ".");
    EXPECT_STREQ(CFtpRefChecker::GetRequestPath(""), ".");
}

FILETIME FileTimeOf(time_t t)
{
    std::tm tmUtc {};
    gmtime_r(&t, &tmUtc);
    SYSTEMTIME st {};
    st.wYear = static_cast<WORD>(tmUtc.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tmUtc.tm_mon + 1);
    st.wDay = static_cast<WORD>(tmUtc.tm_mday);
    st.wHour = static_cast<WORD>(tmUtc.tm_hour);
    st.wMinute = static_cast<WORD>(tmUtc.tm_min);
    FILETIME ft {};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return ft;
}

TEST(CFtpRefCheckerPathTest, AListingDateAheadOfNowBelongsToLastYear)
{
    const time_t now = 1780000000;   // 2026-05-28
    LONG nSeconds = 0;
    ASSERT_TRUE(CFtpRefChecker::ListingTimeToSeconds1970(FileTimeOf(now + 2 * 86400), now, nSeconds));
    EXPECT_EQ(nSeconds, now + 2 * 86400 - 365 * 86400 - (now + 2 * 86400) % 60);
    // Within a day ahead is taken as it stands (clocks disagree a little).
    ASSERT_TRUE(CFtpRefChecker::ListingTimeToSeconds1970(FileTimeOf(now + 3600), now, nSeconds));
    EXPECT_EQ(nSeconds, now + 3600 - (now + 3600) % 60);
    // 29 February has no twin a year back.
    const time_t leap = 1709208000;   // 2024-02-29 12:00
    ASSERT_TRUE(CFtpRefChecker::ListingTimeToSeconds1970(FileTimeOf(leap), leap - 5 * 86400, nSeconds));
    EXPECT_EQ(nSeconds, leap - 366 * 86400);
    EXPECT_FALSE(CFtpRefChecker::ListingTimeToSeconds1970(FILETIME {}, now, nSeconds));
}

class CFtpRefCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto suite = std::make_unique<nettest::SuiteServer>();
        suite->Write("index.html", kPage);
        suite->Write("docs/a.html", std::string(5000, 'a'));
        suite->Write("docs/notes.txt", "plain notes");
        suite->Write("future.html", "<html><title>Later</title></html>");
        suite->Write("huge.html", "<html><title>Huge</title>" + std::string(3 * 1024 * 1024, 'h'));
        std::filesystem::create_directories(suite->dir.File("empty"));
        s_future = std::time(nullptr) + 2 * 86400;
        const auto when = std::filesystem::file_time_type::clock::now() + std::chrono::hours(48);
        std::filesystem::last_write_time(suite->dir.File("future.html"), when);
        if (nettest::StartFtpServer(*suite))
            s_server = std::move(suite);
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        VOSTREL_REQUIRE(s_server ? std::string() : nettest::WhyNotStarted("the FTP test server", {"python3"}, "pyftpdlib"));
        m_options.SetNumThreads(1);
        m_options.SetAccessType(1);
        m_options.SetConnectTimeout(5);
    }

    static std::string Url(const std::string& path, const std::string& login = "user:secret@")
    {
        return "ftp://" + login + "127.0.0.1:" + std::to_string(s_server->Port()) + path;
    }

    // Checks the URLs in turn on one worker thread; page ids are 1, 2, ...
    void CheckAll(const std::vector<std::string>& urls, int nLinkKind = LINK_KIND_PLAIN)
    {
        CTaskManager manager(&m_sink, nullptr, 0, &m_options);
        ASSERT_TRUE(manager.OpenInternetSession());
        for (size_t i = 0; i < urls.size(); ++i)
            ASSERT_TRUE(manager.QueueUrl(i + 1, urls[i].c_str(), nLinkKind, TRUE));
        manager.StartThreads();
        EXPECT_TRUE(m_sink.WaitForDone(static_cast<int>(urls.size())));
        manager.RequestStop();
        manager.StopThreads();
    }

    static std::unique_ptr<nettest::SuiteServer> s_server;
    static time_t s_future;
    CConnectOptions m_options;
    FakeTaskSink m_sink;
};

std::unique_ptr<nettest::SuiteServer> CFtpRefCheckerTest::s_server;
time_t CFtpRefCheckerTest::s_future = 0;

TEST_F(CFtpRefCheckerTest, APageIsReadAndParsedInPassiveMode)
{
    m_options.SetFtpPasvMode(1);
    CheckAll({Url("/index.html")});
    const FakePage page = m_sink.Page(1);
    EXPECT_EQ(page.title, "Ftp home");
    ASSERT_EQ(page.namedMeta.size(), 2u);
    EXPECT_EQ(page.namedMeta[0], (std::pair<std::string, std::string>("keywords", "boats, sails")));
    EXPECT_EQ(page.namedMeta[1], (std::pair<std::string, std::string>("description", "All about boats")));
    EXPECT_EQ(page.contentLength, static_cast<long>(sizeof kPage - 1));
    EXPECT_GT(page.lastModified, 0);
    ASSERT_EQ(page.links.size(), 1u);
    EXPECT_EQ(page.links[0], "docs/a.html");
    ASSERT_FALSE(page.results.empty());
    EXPECT_EQ(page.results.front().dwCode, RC_CHECKING);
    EXPECT_EQ(page.results.back().dwCode, RC_FTP_OK);
    EXPECT_EQ(page.results.back().text, "Ok");
    EXPECT_EQ(page.done, 1);
}

TEST_F(CFtpRefCheckerTest, ActiveModeServesTheSameAndAnImageIsNotRead)
{
    m_options.SetFtpPasvMode(0);
    CheckAll({Url("/index.html"), Url("/docs/a.html")}, LINK_KIND_IMAGE);
    EXPECT_EQ(m_sink.Page(1).title, "");
    EXPECT_EQ(m_sink.Page(1).results.back().dwCode, RC_FTP_OK);
    EXPECT_EQ(m_sink.Page(2).contentLength, 5000);
    EXPECT_EQ(m_sink.Page(2).results.back().dwCode, RC_FTP_OK);
}

TEST_F(CFtpRefCheckerTest, AMissingFileIsNotFoundAndTheNextUrlStillWorks)
{
    m_options.SetFtpPasvMode(1);
    CheckAll({Url("/gone.html"), Url("/docs/a.html")});
    const FakePage missing = m_sink.Page(1);
    EXPECT_EQ(missing.results.back().dwCode, RC_FTP_NOT_FOUND);
    EXPECT_EQ(missing.results.back().text, "Not found");
    EXPECT_EQ(missing.results.back().dwClass, RESULT_CLASS_ERROR);
    EXPECT_EQ(m_sink.Page(2).results.back().dwCode, RC_FTP_OK);
    EXPECT_EQ(m_sink.Page(2).contentLength, 5000);
}

TEST_F(CFtpRefCheckerTest, AFolderIsFoundWithoutTheSizeOfWhatItHolds)
{
    m_options.SetFtpPasvMode(1);
    CheckAll({Url("/docs/"), Url("/")});
    for (DWORD_PTR id : {1, 2}) {
        const FakePage folder = m_sink.Page(id);
        EXPECT_EQ(folder.results.back().dwCode, RC_FTP_OK) << id;
        EXPECT_EQ(folder.contentLength, -1) << id;
        EXPECT_EQ(folder.title, "") << id;
    }
}

TEST_F(CFtpRefCheckerTest, AListingDateInTheFutureIsMovedOneYearBack)
{
    m_options.SetFtpPasvMode(1);
    std::tm tmNow {};
    const time_t now = std::time(nullptr);
    gmtime_r(&now, &tmNow);
    std::tm tmFuture {};
    gmtime_r(&s_future, &tmFuture);
    if (tmNow.tm_year != tmFuture.tm_year)
        VOSTREL_SKIP_FOR_DATE() << "a listing shows no year: two days ahead falls in the next year";
    CheckAll({Url("/future.html")});
    const FakePage page = m_sink.Page(1);
    EXPECT_EQ(page.title, "Later");
    const long expected = static_cast<long>(s_future - s_future % 60) - 365L * 86400;
    // The year moved back may hold a 29 February.
    EXPECT_TRUE(page.lastModified == expected || page.lastModified == expected - 86400) << page.lastModified;
}

TEST_F(CFtpRefCheckerTest, AWrongPasswordSticksToItsEntryWithoutAskingTheServerAgain)
{
    m_options.SetFtpPasvMode(1);
    nettest::ChildServer server;
    ASSERT_TRUE(server.Start({nettest::kPython, nettest::ServerScript(), "ftp", s_server->dir.Path(), "user", "secret"}, true));
    const std::string base = "ftp://user:wrong@127.0.0.1:" + std::to_string(server.Port());
    CTaskManager manager(&m_sink, nullptr, 0, &m_options);
    ASSERT_TRUE(manager.OpenInternetSession());
    ASSERT_TRUE(manager.QueueUrl(1, (base + "/index.html").c_str(), LINK_KIND_PLAIN, TRUE));
    ASSERT_TRUE(manager.QueueUrl(2, (base + "/docs/a.html").c_str(), LINK_KIND_PLAIN, TRUE));
    // Driven by hand rather than by a worker thread, so that the server can go in between.
    CHPSTable& table = manager.GetHostTable();
    CURLToCheck* pFirst = table.TakeNextUrl();
    ASSERT_NE(pFirst, nullptr);
    CHPSUP* pEntry = pFirst->GetHpsup();
    std::unique_ptr<CRefChecker> pChecker = CreateRefChecker(&manager, &m_sink, pEntry);
    ASSERT_NE(dynamic_cast<CFtpRefChecker*>(pChecker.get()), nullptr);
    if (pChecker->Check(pFirst))
        pChecker->CheckMore();
    pChecker->Finish();
    table.ReleaseUrl(pFirst);
    EXPECT_EQ(m_sink.Page(1).results.back().dwCode, RC_FTP_BAD_LOGIN);
    EXPECT_EQ(m_sink.Page(1).results.back().text, "Bad User/Password");

    server.Stop();   // a second login would now be a connection failure
    CURLToCheck* pSecond = table.TakeNextUrlOfSameHps(pEntry);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_FALSE(pChecker->Check(pSecond));
    pChecker->Finish();
    table.ReleaseUrl(pSecond);
    pEntry->ReleaseHps();
    const std::vector<DWORD> codes = m_sink.Codes(2);
    EXPECT_EQ(codes, (std::vector<DWORD> {RC_CHECKING, RC_FTP_BAD_LOGIN}));
    EXPECT_EQ(m_sink.Page(2).done, 1);
}

TEST_F(CFtpRefCheckerTest, AFileLargerThanTheCheckMayReadEndsAtTheSizeLimit)
{
    m_options.SetFtpPasvMode(1);
    m_options.SetCheckSizeLimit(1024 * 1024);
    CheckAll({Url("/huge.html"), Url("/index.html")});
    EXPECT_EQ(m_sink.Page(1).results.back().dwClass, RESULT_CLASS_ERROR);
    EXPECT_EQ(m_sink.Page(1).results.back().text, "Stopped: the reply is larger than its limit of 1 MB");
    EXPECT_EQ(m_sink.Page(2).results.back().dwCode, RC_FTP_OK);
}

TEST_F(CFtpRefCheckerTest, AnEscapedPasswordOfTheUrlLogsIn)
{
    m_options.SetFtpPasvMode(1);
    nettest::SuiteServer other;
    other.Write("index.html", kPage);
    ASSERT_TRUE(nettest::StartFtpServer(other, "p@ss:w/rd%"));
    CheckAll({"ftp://user:p%40ss%3Aw%2Frd%25@127.0.0.1:" + std::to_string(other.Port()) + "/index.html"});
    EXPECT_EQ(m_sink.Page(1).results.back().dwCode, RC_FTP_OK);
    EXPECT_EQ(m_sink.Page(1).title, "Ftp home");
}

} // namespace

namespace {

TEST(CFtpRefCheckerProxyTest, ACernProxyIsAskedForTheWholeUrlAndNoFtpConnectionIsMade)
{
    VOSTREL_REQUIRE(nettest::MissingPrograms({"python3"}));
    // The HTTP test server stands in for the proxy: it answers "GET ftp://host/page" by its path.
    nettest::ChildServer proxy;
    ASSERT_TRUE(proxy.Start({nettest::kPython, nettest::ServerScript(), "http"}, true));
    CConnectOptions options;
    options.SetNumThreads(1);
    options.SetAccessType(CConnectOptions::kAccessProxy);
    options.SetProxyFtp("127.0.0.1", static_cast<WORD>(proxy.Port()), 1);
    options.SetConnectTimeout(5);
    // Nothing serves FTP on this port: a direct check could only fail.
    const std::string base = "ftp://127.0.0.1:" + std::to_string(nettest::FreeLoopbackPort());
    FakeTaskSink sink;
    CTaskManager manager(&sink, nullptr, 0, &options);
    ASSERT_TRUE(manager.OpenInternetSession());
    ASSERT_TRUE(manager.QueueUrl(1, (base + "/page").c_str(), LINK_KIND_PLAIN, TRUE));
    ASSERT_TRUE(manager.QueueUrl(2, (base + "/gone.html").c_str(), LINK_KIND_PLAIN, TRUE));
    manager.StartThreads();
    EXPECT_TRUE(sink.WaitForDone(2));
    manager.RequestStop();
    manager.StopThreads();
    // "Checking..." once from the common first stage and once as the check itself begins.
    EXPECT_EQ(sink.Codes(1), (std::vector<DWORD> {RC_CHECKING, RC_CHECKING, RC_FTP_OK}));
    EXPECT_EQ(sink.Codes(2), (std::vector<DWORD> {RC_CHECKING, RC_CHECKING, RC_FTP_NOT_FOUND}));
}

} // namespace
