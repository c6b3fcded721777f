#include "fetch/UrlCredentials.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlCredentialsTest, UserInformationLeavesUrlsAndLogText)
{
    EXPECT_STREQ(StripUserInfo("http://bob:pw@host/page"), "http://host/page");
    EXPECT_STREQ(StripUserInfo("ftp://a%40b:p%3Aw@host:21/x?y=1@2"), "ftp://host:21/x?y=1@2");
    // An "@" after the authority is the path's or query's own.
    EXPECT_STREQ(StripUserInfo("http://host/a@b"), "http://host/a@b");
    EXPECT_STREQ(StripUserInfo("mailto:me@example.com"), "mailto:me@example.com");
    EXPECT_STREQ(StripUserInfo("/relative@x"), "/relative@x");

    const CString strLog = RedactCredentials("GET / HTTP/1.1\r\nHost: h\r\nauthorization: Basic dXNlcjpzZWNyZXQ=\r\n"
                                             "  Proxy-Authorization: Basic cDpx\r\nAccept: */*\r\n\r\n");
    EXPECT_STREQ(strLog, "GET / HTTP/1.1\r\nHost: h\r\nauthorization: [withheld]\r\n"
                         "  Proxy-Authorization: [withheld]\r\nAccept: */*\r\n\r\n");
    EXPECT_STREQ(RedactCredentials("Exception while checking http://u:p@h/x: stopping"),
        "Exception while checking http://h/x: stopping");
    EXPECT_STREQ(RedactCredentials("Authorization: x"), "Authorization: [withheld]");
}

TEST(UrlCredentialsTest, AUrlWithoutUserInformationIsHandedOnAsItIs)
{
    const struct {
        const char* url;
        const char* expected;
    } rows[] = {{"http://bob:pw@host/a", "http://host/a"}, {"http://host/a@b", nullptr}, {"data:image/png;base64,QQ", nullptr}};
    for (const auto& row : rows) {
        CString strStripped;
        const LPCTSTR lpszShown = StripUserInfo(row.url, strStripped);
        // Without user information the URL itself comes back, not a copy.
        EXPECT_EQ(row.expected == nullptr, lpszShown == row.url) << row.url;
        EXPECT_STREQ(lpszShown, row.expected != nullptr ? row.expected : row.url);
    }
}

TEST(UrlCredentialsTest, UserInformationIsDecodedAndSitesCompared)
{
    EXPECT_STREQ(DecodeUserInfo("p%40ss%3Aw%2Frd"), "p@ss:w/rd");
    // "%00" and broken escapes stay as written.
    EXPECT_STREQ(DecodeUserInfo("a%00b%4"), "a%00b%4");
    EXPECT_STREQ(DecodeUserInfo("%zz%"), "%zz%");

    EXPECT_TRUE(IsSameSite("http://user:pw@WWW.Example.com/a", "http://www.example.com:80/"));
    EXPECT_FALSE(IsSameSite("http://www.example.com/a", "https://www.example.com/"));
    EXPECT_FALSE(IsSameSite("http://www.example.com:8080/a", "http://www.example.com/"));
    EXPECT_FALSE(IsSameSite("http://other.example.com/a", "http://www.example.com/"));
    EXPECT_FALSE(IsSameSite("http://www.example.com/a", ""));
}

} // namespace
