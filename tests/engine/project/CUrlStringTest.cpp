#include "../EngineTestSupport.h"

#include "engine/project/CUrlString.h"
#include "platform/core/CArchive.h"
#include "platform/core/CArchiveException.h"
#include "platform/core/CMemFile.h"

#include <memory>
#include <string>

using namespace enginetest;

namespace {

std::string Url(const CUrlString& url, BOOL bFragment = TRUE)
{
    return url.GetUrl(bFragment).GetString();
}

std::string Resolve(const char* pszText, const char* pszBase)
{
    const CUrlString base(pszBase);
    EXPECT_FALSE(base.HasError()) << pszBase;
    const CUrlString url(pszText, &base);
    EXPECT_FALSE(url.HasError()) << pszText << ": " << url.GetErrorText().GetString();
    return Url(url);
}

std::string StoreUrl(const CUrlString& url)
{
    return StoredBytes([&](CArchive& ar) { const_cast<CUrlString&>(url).Serialize(ar); });
}

void LoadUrl(CUrlString& url, const std::string& data)
{
    LoadBytes(data, [&](CArchive& ar) { url.Serialize(ar); });
}

TEST(CUrlStringTest, SchemeTableRows)
{
    // Index, scheme, default port, scheme type, hierarchical, always "//".
    struct Row {
        const char* scheme;
        UINT port;
        int type;
        BOOL hier;
        BOOL slashes;
    };
    const Row rows[12] = {{"unknown", 0, -1, FALSE, FALSE}, {"http", 80, 3, TRUE, TRUE},    {"ftp", 21, 1, TRUE, TRUE},
                          {"https", 443, 4, TRUE, TRUE},    {"file", 0, 5, TRUE, TRUE},     {"news", 0, 6, FALSE, FALSE},
                          {"mailto", 0, 7, FALSE, FALSE},   {"gopher", 70, 2, FALSE, FALSE}, {"telnet", 23, -1, FALSE, FALSE},
                          {"wais", 210, -1, FALSE, FALSE},  {"nntp", 119, -1, FALSE, FALSE}, {"prospero", 1525, -1, FALSE, FALSE}};
    for (UINT i = 0; i < 12; ++i) {
        const CUrlString::SchemeEntry& entry = CUrlString::GetSchemeEntry(i);
        EXPECT_STREQ(entry.pszScheme, rows[i].scheme);
        EXPECT_EQ(entry.nDefaultPort, rows[i].port) << i;
        EXPECT_EQ(entry.nSchemeType, rows[i].type) << i;
        EXPECT_EQ(entry.bHierarchical, rows[i].hier) << i;
        EXPECT_EQ(entry.bAlwaysSlashes, rows[i].slashes) << i;
        if (i > 0) {
            EXPECT_EQ(CUrlString::FindSchemeEntry(rows[i].scheme), i);
        }
    }
    EXPECT_EQ(CUrlString::FindSchemeEntry("unknown"), 0u);
    EXPECT_EQ(CUrlString::FindSchemeEntry("HTTP"), 0u);
    EXPECT_EQ(CUrlString::FindSchemeEntryByType(5), 4u);
    EXPECT_EQ(CUrlString::FindSchemeEntryByType(2), 7u);
    EXPECT_EQ(CUrlString::FindSchemeEntryByType(-1), 8u);
    EXPECT_EQ(CUrlString::FindSchemeEntryByType(9), 0u);
}

TEST(CUrlStringTest, ResetState)
{
    const CUrlString url;
    EXPECT_TRUE(url.HasError());
    EXPECT_FALSE(url.IsResolved());
    EXPECT_STREQ(url.GetErrorText(), "Uninitialized URL");
    EXPECT_EQ(url.GetSchemeType(), -1);
    EXPECT_EQ(url.GetSchemeIndex(), 0u);
    EXPECT_EQ(url.GetPort(), 0u);
}

TEST(CUrlStringTest, ParsesEveryPart)
{
    const CUrlString url("HTTP://Server:8080/a/./b/../c?x=1#top");
    ASSERT_FALSE(url.HasError()) << url.GetErrorText().GetString();
    EXPECT_STREQ(url.GetScheme(), "http");
    EXPECT_STREQ(url.GetHost(), "server");
    EXPECT_EQ(url.GetPort(), 8080u);
    EXPECT_STREQ(url.GetPath(), "/a/c");
    EXPECT_STREQ(url.GetQuery(), "?x=1");
    EXPECT_STREQ(url.GetFragment(), "top");
    EXPECT_TRUE(url.IsResolved());
    EXPECT_EQ(Url(url, FALSE), "http://server:8080/a/c?x=1");
    EXPECT_EQ(Url(url, TRUE), "http://server:8080/a/c?x=1#top");
}

TEST(CUrlStringTest, UserPasswordAndParameters)
{
    const CUrlString url("ftp://me:secret@Files.Example.org/pub;type=i?q  \t");
    ASSERT_FALSE(url.HasError());
    EXPECT_STREQ(url.GetUser(), "me");
    EXPECT_STREQ(url.GetPassword(), "secret");
    EXPECT_STREQ(url.GetHost(), "files.example.org");
    EXPECT_EQ(url.GetPort(), 21u);
    EXPECT_STREQ(url.GetPath(), "/pub");
    EXPECT_STREQ(url.GetParams(), ";type=i");
    EXPECT_STREQ(url.GetQuery(), "?q");
    EXPECT_EQ(Url(url), "ftp://me:secret@files.example.org/pub;type=i?q");
    EXPECT_EQ(std::string(url.GetRoot(TRUE)), "ftp://me:secret@files.example.org/");
}

TEST(CUrlStringTest, DefaultPortIsNotWritten)
{
    EXPECT_EQ(Url(CUrlString("http://h/")), "http://h/");
    EXPECT_EQ(Url(CUrlString("http://h:80/")), "http://h/");
    EXPECT_EQ(Url(CUrlString("https://h:80/")), "https://h:80/");
    EXPECT_EQ(Url(CUrlString("http://h")), "http://h/");
    EXPECT_EQ(Url(CUrlString("foo://h:7/x")), "foo://h:7/x");
}

TEST(CUrlStringTest, ControlCharactersAreCutAtBothEnds)
{
    const CUrlString url(" \t\r\nhttp://h/a b\n ");
    ASSERT_FALSE(url.HasError());
    EXPECT_STREQ(url.GetPath(), "/a b");
}

TEST(CUrlStringTest, WithoutSchemeTheTextIsHttp)
{
    const CUrlString url("server/a");
    ASSERT_FALSE(url.HasError());
    EXPECT_STREQ(url.GetScheme(), "http");
    EXPECT_STREQ(url.GetHost(), "server");
    EXPECT_STREQ(url.GetPath(), "/a");
    EXPECT_EQ(url.GetPort(), 80u);
}

TEST(CUrlStringTest, PortErrors)
{
    const CUrlString missing("http://h:/");
    EXPECT_TRUE(missing.HasError());
    EXPECT_STREQ(missing.GetErrorText(), "Missing port number");
    EXPECT_TRUE(CUrlString("http://h: \t/").HasError());
    // A port beyond 16 bits would wrap round to another one; letters are no port.
    const CUrlString big("http://h:65616/");
    EXPECT_TRUE(big.HasError());
    EXPECT_STREQ(big.GetErrorText(), "Bad port number");
    EXPECT_TRUE(CUrlString("http://h:99999999999999999999/").HasError());
    EXPECT_TRUE(CUrlString("http://h:8o/").HasError());
    const CUrlString top("http://h:65535/");
    EXPECT_FALSE(top.HasError());
    EXPECT_EQ(top.GetPort(), 65535u);
}

TEST(CUrlStringTest, HostChecks)
{
    const auto error = [](const char* psz) { return std::string(CUrlString(psz).GetErrorText()); };
    EXPECT_EQ(error("http://256.1.1.1/"), "Illegal IP");
    EXPECT_EQ(error("http://0.0.0.0/"), "Illegal IP");
    EXPECT_EQ(error("http://224.0.0.1/"), "Illegal IP");
    EXPECT_EQ(error("http://4294967552.1.1.1/"), "Illegal IP");
    EXPECT_EQ(error("http://10.0.0/"), "Bad hostname");
    EXPECT_EQ(error("http://1.2.3.4.5/"), "Bad hostname");
    EXPECT_EQ(error("http://1..2.3/"), "Bad hostname");
    EXPECT_EQ(error("http://.h/"), "Bad hostname");
    EXPECT_EQ(error("http://h./"), "Bad hostname");
    EXPECT_EQ(error("http://h_x/"), "Bad hostname");
    EXPECT_EQ(error("ftp:///x"), "Missing hostname");
    EXPECT_EQ(error("https://a b/"), "Bad hostname");
    EXPECT_FALSE(CUrlString("http://10.0.0.1/").HasError());
    EXPECT_FALSE(CUrlString("http://223.255.255.255/").HasError());
    // File URLs may lack a host and allow the wider server-name characters.
    EXPECT_FALSE(CUrlString("file:///x").HasError());
    EXPECT_FALSE(CUrlString("file://my_server/x").HasError());
    EXPECT_EQ(error("file://a b/x"), "Bad hostname");
}

TEST(CUrlStringTest, IPv4AndPortRules)
{
    EXPECT_TRUE(CUrlString::IsValidIPv4(1, 2, 3, 4));
    EXPECT_TRUE(CUrlString::IsValidIPv4(0, 0, 0, 1));
    EXPECT_FALSE(CUrlString::IsValidIPv4(0, 0, 0, 0));
    EXPECT_FALSE(CUrlString::IsValidIPv4(224, 1, 1, 1));
    EXPECT_FALSE(CUrlString::IsValidIPv4(1, 256, 1, 1));
    for (int type = 1; type <= 4; ++type) {
        EXPECT_FALSE(CUrlString::IsValidPortForScheme(type, 0));
        EXPECT_TRUE(CUrlString::IsValidPortForScheme(type, 1));
        EXPECT_TRUE(CUrlString::IsValidPortForScheme(type, 65535));
        EXPECT_FALSE(CUrlString::IsValidPortForScheme(type, 65536));
    }
    EXPECT_TRUE(CUrlString::IsValidPortForScheme(5, 0));
    EXPECT_TRUE(CUrlString::IsValidPortForScheme(-1, 70000));
}

TEST(CUrlStringTest, EmptyText)
{
    const CUrlString none("");
    EXPECT_TRUE(none.HasError());
    EXPECT_STREQ(none.GetErrorText(), "http://");
    const CUrlString blanks(" \r\n");
    EXPECT_TRUE(blanks.HasError());

    const CUrlString bad;
    const CUrlString fromBad("", &bad);
    EXPECT_TRUE(fromBad.HasError());
    EXPECT_STREQ(fromBad.GetErrorText(), "Uninitialized URL");

    const CUrlString base("http://h/d/p.htm;p?q#f");
    const CUrlString same("", &base);
    EXPECT_FALSE(same.HasError());
    EXPECT_EQ(Url(same), "http://h/d/p.htm;p?q#f");
}

TEST(CUrlStringTest, ResolvesAgainstABase)
{
    const CUrlString base("http://h/dir/sub/page.htm");
    const CUrlString url("../img/a.gif", &base);
    ASSERT_FALSE(url.HasError());
    EXPECT_TRUE(url.IsResolved());
    EXPECT_EQ(Url(url), "http://h/dir/img/a.gif");

    EXPECT_EQ(Resolve("#part", "http://h/a/b.htm?x"), "http://h/a/b.htm?x#part");
    EXPECT_EQ(Resolve("#", "http://h/a/b.htm#old"), "http://h/a/b.htm#old");
    EXPECT_EQ(Resolve("//other:8080/x", "http://h/a"), "http://other:8080/x");
    const CUrlString http("http://h/a");
    EXPECT_EQ(CUrlString("//other/x", &http).GetPort(), 80u);
    EXPECT_EQ(CUrlString("//other/x", &http).GetSchemeIndex(), 1u);
    EXPECT_EQ(Resolve("c.htm", "http://h/a/b.htm"), "http://h/a/c.htm");
    EXPECT_EQ(Resolve("c.htm", "http://h:81"), "http://h:81/c.htm");
    EXPECT_EQ(Resolve("/x/./y/../z", "http://h/a/b.htm"), "http://h/x/z");
    EXPECT_EQ(Resolve("./", "http://h/a/b.htm"), "http://h/a/");
    EXPECT_EQ(Resolve("../../../../x", "http://h/a/b.htm"), "http://h/../../../x");
    EXPECT_EQ(Resolve("c.htm", "ftp://u:p@h/a/"), "ftp://u:p@h/a/c.htm");
    // An empty path keeps the base's path; parameters and query follow as far as none is given.
    EXPECT_EQ(Resolve("?y", "http://h/a/b.htm;p?q"), "http://h/a/b.htm;p?y");
    EXPECT_EQ(Resolve(";r", "http://h/a/b.htm;p?q"), "http://h/a/b.htm;r");
    // A URL with a scheme of its own takes nothing from the base.
    EXPECT_EQ(Resolve("https://o/x/../y", "http://h/a/b.htm"), "https://o/y");
    EXPECT_EQ(Resolve("mailto:a@b.c", "http://h/a/b.htm"), "mailto:a@b.c");
}

TEST(CUrlStringTest, ResolvedFlagAgainstABaseMarksAJoinedPath)
{
    const CUrlString base("http://h/a/b.htm");
    EXPECT_TRUE(CUrlString("c.htm", &base).IsResolved());
    EXPECT_TRUE(CUrlString("../c.htm", &base).IsResolved());
    EXPECT_FALSE(CUrlString("/c.htm", &base).IsResolved());
    EXPECT_FALSE(CUrlString("http://o/c.htm", &base).IsResolved());
    EXPECT_FALSE(CUrlString("//o/c.htm", &base).IsResolved());
    EXPECT_FALSE(CUrlString("#x", &base).IsResolved());
    EXPECT_FALSE(CUrlString("?x", &base).IsResolved());
    // Alone, an absolute or empty path counts as resolved, a relative one does not.
    EXPECT_TRUE(CUrlString("http://h").IsResolved());
    EXPECT_FALSE(CUrlString("file:a/b").IsResolved());
}

TEST(CUrlStringTest, RelativeToBrokenBaseIsAnError)
{
    const CUrlString bad("http://h:/");
    ASSERT_TRUE(bad.HasError());
    const CUrlString url("x.htm", &bad);
    EXPECT_TRUE(url.HasError());
    EXPECT_STREQ(url.GetErrorText(), "Missing port number");
}

TEST(CUrlStringTest, QueryEndsTheAuthority)
{
    const CUrlString url("http://h?x=1");
    ASSERT_FALSE(url.HasError());
    EXPECT_STREQ(url.GetHost(), "h");
    EXPECT_STREQ(url.GetQuery(), "?x=1");
    EXPECT_EQ(Url(url), "http://h/?x=1");
}

TEST(CUrlStringTest, ColonInARelativePathIsNoScheme)
{
    const CUrlString base("http://h/a/b.htm");
    EXPECT_EQ(Url(CUrlString("./x:y", &base)), "http://h/a/x:y");
    EXPECT_EQ(Url(CUrlString("/x:y", &base)), "http://h/x:y");
    const CUrlString unknown("x-1+y:abc");
    EXPECT_STREQ(unknown.GetScheme(), "x-1+y");
    EXPECT_EQ(unknown.GetSchemeIndex(), 0u);
    EXPECT_EQ(unknown.GetSchemeType(), -1);
    EXPECT_EQ(Url(unknown), "x-1+y:abc");
}

TEST(CUrlStringTest, Mailto)
{
    const CUrlString url("MailTo:Someone@Example.com?subject=Hi there");
    ASSERT_FALSE(url.HasError());
    EXPECT_EQ(url.GetSchemeType(), 7);
    EXPECT_STREQ(url.GetHost(), "");
    EXPECT_STREQ(url.GetPath(), "Someone@Example.com");
    EXPECT_EQ(Url(url), "mailto:Someone@Example.com?subject=Hi there");
    EXPECT_EQ(url.HasInvalidChars(), 0);
}

TEST(CUrlStringTest, FileUrls)
{
    const CUrlString url("file:///home/me/site/a%20b.htm");
    ASSERT_FALSE(url.HasError());
    EXPECT_STREQ(url.GetHost(), "");
    EXPECT_STREQ(url.GetPath(), "/home/me/site/a%20b.htm");
    EXPECT_EQ(Url(url), "file:///home/me/site/a%20b.htm");
    EXPECT_EQ(std::string(url.GetRoot(FALSE)), "file://");
    EXPECT_EQ(Url(CUrlString("file:///c|/web/x.htm")), "file:///c|/web/x.htm");
}

TEST(CUrlStringTest, InvalidCharacters)
{
    EXPECT_EQ(CUrlString("http://h/a%20b~c").HasInvalidChars(), 0);
    EXPECT_EQ(CUrlString("http://h/a b").HasInvalidChars(), 1);
    EXPECT_EQ(CUrlString("http://h/a|b").HasInvalidChars(), 1);
    EXPECT_EQ(CUrlString("http://h/a?<x>").HasInvalidChars(), 1);
    EXPECT_EQ(CUrlString("http://h/a#x y").HasInvalidChars(), 1);
    EXPECT_EQ(CUrlString("http://h/a;x y").HasInvalidChars(), 0); // parameters are not tested
    EXPECT_EQ(CUrlString("http://h/\xC3\xA9").HasInvalidChars(), 1);
    // A file path may hold a drive bar but no tilde; its query may hold a tilde.
    EXPECT_EQ(CUrlString("file:///c|/x").HasInvalidChars(), 0);
    EXPECT_EQ(CUrlString("file:///c/~x").HasInvalidChars(), 1);
    EXPECT_EQ(CUrlString("file:///c/x?~").HasInvalidChars(), 0);
    // A mailto query may hold blanks, its path may not.
    EXPECT_EQ(CUrlString("mailto:a b@c").HasInvalidChars(), 1);
}

TEST(CUrlStringTest, DotSegments)
{
    const auto remove = [](const char* psz) { return std::string(CUrlString::RemoveDotSegments(psz)); };
    EXPECT_EQ(remove("/a/./b"), "/a/b");
    EXPECT_EQ(remove("/a/."), "/a/");
    EXPECT_EQ(remove("/a/b/../c"), "/a/c");
    EXPECT_EQ(remove("/a/b/.."), "/a/");
    EXPECT_EQ(remove("/a/.."), "/");
    EXPECT_EQ(remove("/.."), "/..");
    EXPECT_EQ(remove("/../a/../b"), "/../b");
    EXPECT_EQ(remove("/../../x/"), "/../../x/");
    EXPECT_EQ(remove("/a//../b"), "/a/b");
    EXPECT_EQ(remove("/a/b/"), "/a/b/");
    EXPECT_EQ(remove("/a..b/.c/"), "/a..b/.c/");
    EXPECT_EQ(remove("a/../b"), "b");
    EXPECT_EQ(remove("."), "/");
    EXPECT_EQ(remove("./a"), "a");
    EXPECT_EQ(remove(""), "/");
    EXPECT_EQ(remove("/.a/..b/.../x."), "/.a/..b/.../x.");
    // A long climb is linear work, not a crash.
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "/a";
    for (int i = 0; i < 20000; ++i)
        deep += "/..";
    EXPECT_EQ(remove(deep.c_str()), "/");
}

TEST(CUrlStringTest, CopyKeepsEveryField)
{
    const CUrlString url("http://u:p@h:81/a;b?c#d");
    CUrlString copy(url);
    EXPECT_EQ(StoreUrl(copy), StoreUrl(url));
    CUrlString assigned;
    assigned = url;
    EXPECT_EQ(StoreUrl(assigned), StoreUrl(url));
}

TEST(CUrlStringTest, StoredForm)
{
    const CUrlString url("http://u:p@Host:81/a/b;x?q=1#frag");
    const std::string expected = Bytes()
                                     .Dword(0)
                                     .Dword(1)
                                     .Str("")
                                     .Dword(3)
                                     .Str("http")
                                     .Str("host")
                                     .Dword(81)
                                     .Str("u")
                                     .Str("p")
                                     .Str("/a/b")
                                     .Str("frag")
                                     .Str("?q=1")
                                     .Str(";x")
                                     .Dword(1)
                                     .str();
    EXPECT_EQ(StoreUrl(url), expected);

    const CUrlString reset;
    EXPECT_EQ(StoreUrl(reset), Bytes()
                                .Dword(1)
                                .Dword(0)
                                .Str("Uninitialized URL")
                                .Dword(0xFFFFFFFF)
                                .Str("")
                                .Str("")
                                .Dword(0)
                                .Str("")
                                .Str("")
                                .Str("")
                                .Str("")
                                .Str("")
                                .Str("")
                                .Dword(0)
                                .str());
}

TEST(CUrlStringTest, LoadsTheStoredForm)
{
    const std::string data = Bytes()
                                 .Dword(0)
                                 .Dword(1)
                                 .Str("")
                                 .Dword(4)
                                 .Str("https")
                                 .Str("h")
                                 .Dword(8443)
                                 .Str("")
                                 .Str("")
                                 .Str("/x")
                                 .Str("")
                                 .Str("?y")
                                 .Str("")
                                 .Dword(3)
                                 .str();
    CUrlString url;
    LoadUrl(url, data);
    EXPECT_FALSE(url.HasError());
    EXPECT_EQ(url.GetSchemeType(), 4);
    EXPECT_EQ(url.GetPort(), 8443u);
    EXPECT_EQ(Url(url), "https://h:8443/x?y");
    EXPECT_EQ(StoreUrl(url), data);
}

TEST(CUrlStringTest, DamagedStoredFormIsRefused)
{
    std::string data = Bytes()
                           .Dword(0)
                           .Dword(1)
                           .Str("")
                           .Dword(3)
                           .Str("http")
                           .Str("h")
                           .Dword(80)
                           .Str("")
                           .Str("")
                           .Str("/")
                           .Str("")
                           .Str("")
                           .Str("")
                           .Dword(12)
                           .str();
    CUrlString url("http://keep/");
    EXPECT_EQ(ArchiveErrorOf([&] { LoadUrl(url, data); }), CArchiveException::badIndex);
    EXPECT_EQ(Url(url), "http://keep/");
    data.resize(data.size() - 2);
    EXPECT_EQ(ArchiveErrorOf([&] { LoadUrl(url, data); }), CArchiveException::endOfFile);
}

TEST(CUrlStringTest, StoredAsAnObject)
{
    const CUrlString url("ftp://h/x");
    const std::string data = StoredBytes([&](CArchive& ar) { ar << static_cast<const CObject*>(&url); });
    const std::string header = Bytes().Word(0xFFFF).Word(1).Word(10).Raw("CUrlString").str();
    EXPECT_EQ(data.substr(0, header.size()), header);
    EXPECT_EQ(data.substr(header.size()), StoreUrl(url));

    std::unique_ptr<CObject> pObject;
    LoadBytes(data, [&](CArchive& ar) { pObject.reset(ar.ReadObject(RUNTIME_CLASS(CUrlString))); });
    ASSERT_TRUE(pObject != nullptr);
    EXPECT_EQ(Url(*static_cast<CUrlString*>(pObject.get())), "ftp://h/x");
}

TEST(CUrlStringTest, OverlongTextParses)
{
    std::string text = "http://h/";
    text.append(200000, 'a');
    text += "?";
    text.append(100000, 'q');
    const CUrlString url(text.c_str());
    ASSERT_FALSE(url.HasError());
    EXPECT_EQ(url.GetPath().GetLength(), 200001);
    EXPECT_EQ(url.GetQuery().GetLength(), 100001);
    EXPECT_EQ(Url(url), text);
}

} // namespace
