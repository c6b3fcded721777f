#include "fetch/UrlCredentials.h"

#include "engine/project/CUrlString.h"

#include <cctype>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

constexpr const char* kWithheld = "[withheld]";

bool IsSchemeChar(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '.';
}

// The next "user:password@" of a "scheme://" authority in the text from nFrom on: where it starts
// and its length; npos when there is none. An authority ends at a path, query or fragment, or at
// a blank or quote when the URL stands inside prose.
size_t FindUserInfo(std::string_view text, size_t nFrom, const char* lpszAuthorityEnd, size_t& nLength)
{
    for (;;) {
        const size_t nMark = text.find("://", nFrom);
        if (nMark == std::string_view::npos)
            return std::string_view::npos;
        const size_t nStart = nMark + 3;
        nFrom = nStart;
        if (nMark == 0 || !IsSchemeChar(text[nMark - 1]))
            continue;
        size_t nEnd = text.find_first_of(lpszAuthorityEnd, nStart);
        if (nEnd == std::string_view::npos)
            nEnd = text.size();
        const size_t nAt = text.substr(nStart, nEnd - nStart).rfind('@');
        if (nAt != std::string_view::npos) {
            nLength = nAt + 1;
            return nStart;
        }
    }
}

// Drops the user information of every "scheme://user:password@host" in the text.
std::string StripAllUserInfo(std::string text, const char* lpszAuthorityEnd)
{
    size_t nLength = 0;
    for (size_t nStart = FindUserInfo(text, 0, lpszAuthorityEnd, nLength); nStart != std::string::npos;
         nStart = FindUserInfo(text, nStart, lpszAuthorityEnd, nLength))
        text.erase(nStart, nLength);
    return text;
}

constexpr const char* kUrlAuthorityEnd = "/?#";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

CString StripUserInfo(LPCTSTR lpszUrl)
{
    if (lpszUrl == nullptr)
        return CString();
    return CString(StripAllUserInfo(lpszUrl, kUrlAuthorityEnd).c_str());
}

LPCTSTR StripUserInfo(LPCTSTR lpszUrl, CString& strStripped)
{
    if (lpszUrl == nullptr)
        return "";
    size_t nLength = 0;
    if (FindUserInfo(lpszUrl, 0, kUrlAuthorityEnd, nLength) == std::string_view::npos)
        return lpszUrl;
    strStripped = StripUserInfo(lpszUrl);
    return strStripped;
}

CString RedactCredentials(LPCTSTR lpszText)
{
    if (lpszText == nullptr)
        return CString();
    const std::string_view text(lpszText);
    std::string result;
    result.reserve(text.size());
    size_t nLine = 0;
    while (nLine < text.size()) {
        size_t nEnd = text.find('\n', nLine);
        nEnd = nEnd == std::string_view::npos ? text.size() : nEnd + 1;
        const std::string_view line = text.substr(nLine, nEnd - nLine);
        const size_t nName = line.find_first_not_of(" \t");
        const std::string_view rest = nName == std::string_view::npos ? std::string_view() : line.substr(nName);
        size_t nColon = std::string_view::npos;
        if (StartsWithNoCase(rest, "authorization:") || StartsWithNoCase(rest, "proxy-authorization:"))
            nColon = nName + rest.find(':');
        if (nColon != std::string_view::npos) {
            result.append(line.substr(0, nColon + 1));
            result.append(" ");
            result.append(kWithheld);
            // Keep the line's own ending.
            const size_t nBreak = line.find_first_of("\r\n");
            if (nBreak != std::string_view::npos)
                result.append(line.substr(nBreak));
        } else {
            result.append(line);
        }
        nLine = nEnd;
    }
    return CString(StripAllUserInfo(std::move(result), "/?# \t\r\n\"'<>").c_str());
}

CString DecodeUserInfo(LPCTSTR lpszText)
{
    std::string result;
    for (LPCTSTR p = lpszText != nullptr ? lpszText : ""; *p != '\0'; ++p) {
        if (*p == '%') {
            const int nHigh = HexValue(p[1]);
            const int nLow = nHigh < 0 ? -1 : HexValue(p[2]);
            if (nLow >= 0 && (nHigh != 0 || nLow != 0)) {
                result.push_back(static_cast<char>(nHigh * 16 + nLow));
                p += 2;
                continue;
            }
        }
        result.push_back(*p);
    }
    return CString(result.c_str());
}

bool IsSameSite(LPCTSTR lpszUrl, LPCTSTR lpszSiteUrl)
{
    if (lpszUrl == nullptr || lpszSiteUrl == nullptr || *lpszSiteUrl == '\0')
        return false;
    const CUrlString url(lpszUrl);
    const CUrlString site(lpszSiteUrl);
    if (url.HasError() || site.HasError() || url.GetHost().IsEmpty())
        return false;
    return url.GetSchemeIndex() == site.GetSchemeIndex() && url.GetHost().CompareNoCase(site.GetHost()) == 0
        && url.GetPort() == site.GetPort();
}
