// FTP against a loopback pyftpdlib server: logging in, directory searches, reading files, the
// last reply text, refused logins, and proxies named for FTP that cannot carry a request.
#include "InternetErrorOf.h"
#include "TestServers.h"

#include "platform/net/CInternetConnection.h"
#include "platform/net/CInternetException.h"
#include "platform/net/CInternetFile.h"
#include "platform/net/CInternetSession.h"
#include "platform/net/FtpHandles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::ErrorOf;

class FtpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto suite = std::make_unique<nettest::SuiteServer>();
        suite->Write("index.html", "<html>home</html>");
        suite->Write("docs/a.html", std::string(5000, 'a'));
        suite->Write("docs/b c.txt", "with a blank");
        if (nettest::StartFtpServer(*suite))
            s_server = std::move(suite);
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        VOSTREL_REQUIRE(s_server ? std::string() : nettest::WhyNotStarted("the FTP test server", {"python3"}, "pyftpdlib"));
        m_session = std::make_unique<CInternetSession>("VostrelTest", 1, INTERNET_OPEN_TYPE_DIRECT);
    }
    static INTERNET_PORT Port() { return static_cast<INTERNET_PORT>(s_server->Port()); }

    static std::vector<WIN32_FIND_DATA> List(HINTERNET hConnect, LPCSTR path)
    {
        std::vector<WIN32_FIND_DATA> entries;
        WIN32_FIND_DATA data;
        HINTERNET hFind = FtpFindFirstFile(hConnect, path, &data, 0xc4000000u, 1);
        if (hFind == nullptr)
            return entries;
        do
            entries.push_back(data);
        while (InternetFindNextFile(hFind, &data));
        EXPECT_EQ(ERROR_NO_MORE_FILES, GetLastError());
        EXPECT_TRUE(InternetCloseHandle(hFind));
        return entries;
    }

    static std::unique_ptr<nettest::SuiteServer> s_server;
    std::unique_ptr<CInternetSession> m_session;
};

std::unique_ptr<nettest::SuiteServer> FtpTest::s_server;

TEST_F(FtpTest, ListsADirectoryInPassiveMode)
{
    std::unique_ptr<CFtpConnection> ftp(m_session->GetFtpConnection("127.0.0.1", "user", "secret", Port(), TRUE));
    auto entries = List(*ftp, "docs");
    ASSERT_EQ(2u, entries.size());
    std::sort(entries.begin(), entries.end(),
              [](const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) { return strcmp(a.cFileName, b.cFileName) < 0; });
    EXPECT_STREQ("a.html", entries[0].cFileName);
    EXPECT_EQ(5000u, entries[0].nFileSizeLow);
    EXPECT_EQ(0u, entries[0].dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_NE(0u, entries[0].ftLastWriteTime.dwHighDateTime);
    EXPECT_STREQ("b c.txt", entries[1].cFileName);
}

TEST_F(FtpTest, FindsOneFileAndTheRootInActiveMode)
{
    std::unique_ptr<CFtpConnection> ftp(m_session->GetFtpConnection("127.0.0.1", "user", "secret", Port(), FALSE));
    auto entries = List(*ftp, "docs/a.html");
    ASSERT_EQ(1u, entries.size());
    EXPECT_STREQ("a.html", entries[0].cFileName);
    entries = List(*ftp, "/");
    ASSERT_EQ(2u, entries.size());
    bool sawDirectory = false;
    for (const auto& e : entries)
        sawDirectory |= strcmp(e.cFileName, "docs") == 0 && (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    EXPECT_TRUE(sawDirectory);
}

TEST_F(FtpTest, MissingPathFailsWithTheServersReply)
{
    std::unique_ptr<CFtpConnection> ftp(m_session->GetFtpConnection("127.0.0.1", "user", "secret", Port(), TRUE));
    WIN32_FIND_DATA data;
    EXPECT_EQ(nullptr, FtpFindFirstFile(*ftp, "nothing.html", &data, 0, 1));
    EXPECT_EQ(ERROR_INTERNET_EXTENDED_ERROR, GetLastError());
    DWORD code = 0;
    char text[256];
    DWORD length = sizeof text;
    ASSERT_TRUE(InternetGetLastResponseInfo(&code, text, &length));
    EXPECT_EQ(550u, code);
    EXPECT_EQ(0, strncmp(text, "550 ", 4)) << text;
    // A line break in a path would smuggle in a command of its own.
    EXPECT_EQ(nullptr, FtpFindFirstFile(*ftp, "x\r\nDELE index.html", &data, 0, 1));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

TEST_F(FtpTest, ReadsFilesByRelativeAndAbsolutePath)
{
    std::unique_ptr<CFtpConnection> ftp(m_session->GetFtpConnection("127.0.0.1", "user", "secret", Port(), TRUE));
    for (LPCSTR path : {"index.html", "/index.html"}) {
        std::unique_ptr<CInternetFile> file(ftp->OpenFile(path));
        char buffer[256];
        const UINT n = file->Read(buffer, sizeof buffer);
        EXPECT_EQ("<html>home</html>", std::string(buffer, n)) << path;
        EXPECT_EQ(0u, file->Read(buffer, sizeof buffer));
        file->Close();
    }
    std::unique_ptr<CInternetFile> spaced(ftp->OpenFile("docs/b c.txt"));
    char buffer[64];
    EXPECT_EQ("with a blank", std::string(buffer, spaced->Read(buffer, sizeof buffer)));
}

TEST_F(FtpTest, OpeningAMissingFileRaises)
{
    std::unique_ptr<CFtpConnection> ftp(m_session->GetFtpConnection("127.0.0.1", "user", "secret", Port(), TRUE));
    EXPECT_EQ(ERROR_INTERNET_EXTENDED_ERROR, ErrorOf([&] { std::unique_ptr<CInternetFile>(ftp->OpenFile("gone.html")); }));
    // The connection still serves after the refusal.
    std::unique_ptr<CInternetFile> file(ftp->OpenFile("index.html"));
    char buffer[6];
    EXPECT_EQ(6u, file->Read(buffer, 6));
}

TEST_F(FtpTest, WrongPasswordIsRefusedAtLogin)
{
    EXPECT_EQ(ERROR_INTERNET_INCORRECT_PASSWORD,
              ErrorOf([&] { std::unique_ptr<CFtpConnection>(m_session->GetFtpConnection("127.0.0.1", "user", "wrong", Port())); }));
}

TEST_F(FtpTest, AnonymousLoginAndOpenUrl)
{
    std::unique_ptr<CFtpConnection> ftp(m_session->GetFtpConnection("127.0.0.1", nullptr, nullptr, Port(), TRUE));
    EXPECT_EQ(1u, List(*ftp, "index.html").size());
    const std::string url = "ftp://127.0.0.1:" + std::to_string(Port()) + "/docs/a.html";
    std::unique_ptr<CStdioFile> file(m_session->OpenURL(url.c_str(), 1, INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_BINARY));
    ASSERT_NE(nullptr, file);
    std::string body;
    char buffer[1000];
    UINT n;
    while ((n = file->Read(buffer, sizeof buffer)) > 0)
        body.append(buffer, n);
    EXPECT_EQ(std::string(5000, 'a'), body);
}

TEST_F(FtpTest, AProxyNamedForFtpIsNeverGoneRound)
{
    const std::string proxy = "127.0.0.1:" + std::to_string(nettest::FreeLoopbackPort());
    const std::string url = "ftp://user:secret@127.0.0.1:" + std::to_string(Port()) + "/docs/a.html";
    auto connect = [&](CInternetSession& session) {
        std::unique_ptr<CFtpConnection>(session.GetFtpConnection("127.0.0.1", "user", "secret", Port(), TRUE));
    };
    CString message;
    // A proxy that speaks FTP itself: the server it stands for is not reached round it.
    {
        CInternetSession session("VostrelTest", 1, INTERNET_OPEN_TYPE_PROXY, ("ftp=ftp://" + proxy + " ").c_str(), "");
        EXPECT_EQ(ERROR_INTERNET_INVALID_PROXY_REQUEST, ErrorOf([&] { connect(session); }, &message));
        EXPECT_EQ(std::string(message), "The proxy " + proxy + " speaks FTP itself, which this program cannot use; "
                                        "name an HTTP proxy for FTP, or none");
        message.Empty();
        EXPECT_EQ(ERROR_INTERNET_INVALID_PROXY_REQUEST,
                  ErrorOf([&] { std::unique_ptr<CStdioFile>(session.OpenURL(url.c_str())); }, &message));
        EXPECT_NE(std::string(message).find("speaks FTP itself"), std::string::npos) << message;
    }
    // Named in the bypass list, the server is reached directly, as asked.
    {
        CInternetSession session("VostrelTest", 1, INTERNET_OPEN_TYPE_PROXY, ("ftp=ftp://" + proxy + " ").c_str(),
                                 "127.0.0.1");
        EXPECT_EQ(0u, ErrorOf([&] { connect(session); }));
    }
    // An HTTP proxy named for FTP carries files opened by their URLs, not FTP connections.
    {
        CInternetSession session("VostrelTest", 1, INTERNET_OPEN_TYPE_PROXY, ("ftp=" + proxy + " ").c_str(), "");
        EXPECT_EQ(ERROR_INTERNET_INVALID_PROXY_REQUEST, ErrorOf([&] { connect(session); }, &message));
        EXPECT_EQ(std::string(message),
                  "An FTP connection cannot go through the HTTP proxy " + proxy + "; only a file opened by its URL can");
    }
}

TEST(FtpListing, UnixAndDosLines)
{
    WIN32_FIND_DATA data;
    ASSERT_TRUE(vostrel::net::ParseFtpListLine("-rw-r--r--   1 owner group   1234 Mar 05  2001 old file.html", data));
    EXPECT_STREQ("old file.html", data.cFileName);
    EXPECT_EQ(1234u, data.nFileSizeLow);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &st));
    EXPECT_EQ(2001, st.wYear);
    EXPECT_EQ(3, st.wMonth);
    EXPECT_EQ(5, st.wDay);

    ASSERT_TRUE(vostrel::net::ParseFtpListLine("drwxr-xr-x 2 o g 4096 Jan 2 10:30 sub", data));
    EXPECT_NE(0u, data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &st));
    EXPECT_EQ(10, st.wHour);
    EXPECT_EQ(30, st.wMinute);

    ASSERT_TRUE(vostrel::net::ParseFtpListLine("lrwxrwxrwx 1 o g 7 Jan 2 10:30 link -> target", data));
    EXPECT_STREQ("link", data.cFileName);

    ASSERT_TRUE(vostrel::net::ParseFtpListLine("02-14-99  01:15PM       <DIR>          web", data));
    EXPECT_NE(0u, data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &st));
    EXPECT_EQ(1999, st.wYear);
    EXPECT_EQ(13, st.wHour);
    ASSERT_TRUE(vostrel::net::ParseFtpListLine("02-14-2005  09:00AM  777 a b.txt", data));
    EXPECT_EQ(777u, data.nFileSizeLow);
    EXPECT_STREQ("a b.txt", data.cFileName);

    EXPECT_FALSE(vostrel::net::ParseFtpListLine("total 12", data));
    EXPECT_FALSE(vostrel::net::ParseFtpListLine("drwxr-xr-x 2 o g 4096 Jan 2 10:30 .", data));
    EXPECT_FALSE(vostrel::net::ParseFtpListLine("", data));
    EXPECT_FALSE(vostrel::net::ParseFtpListLine("garbage without a date", data));
}

} // namespace
