#include "platform/net/percent_encoding.h"
#include "platform/net/url_parts.h"

#include <gtest/gtest.h>

namespace {

using net::URLParts;

std::optional<QString> none() { return std::nullopt; }
std::optional<QString> s(const char* text) { return QString::fromUtf8(text); }

struct PartsCase {
    const char* raw;
    URLParts expected;
};

TEST(URLParts, SplitsTheWrittenComponentsKeepingCaseEscapesAndEmptiness) {
    const PartsCase cases[] = {
        {"HTTPS://Example.COM:8443/A%41b?q=1#frag",
         {s("HTTPS"), none(), none(), s("Example.COM"), s("8443"), "/A%41b", s("q=1"), s("frag")}},
        {"https://h/?", {s("https"), none(), none(), s("h"), none(), "/", s(""), none()}},
        {"https://h#", {s("https"), none(), none(), s("h"), none(), "", none(), s("")}},
        {"https://h", {s("https"), none(), none(), s("h"), none(), "", none(), none()}},
        {"https://h:/p", {s("https"), none(), none(), s("h"), s(""), "/p", none(), none()}},
        {"https://u:p@h/", {s("https"), s("u"), s("p"), s("h"), none(), "/", none(), none()}},
        {"https://@h/", {s("https"), s(""), none(), s("h"), none(), "/", none(), none()}},
        {"https://u:p@x@h/", {s("https"), s("u"), s("p@x"), s("h"), none(), "/", none(), none()}},
        {"https://[::1]:443/x", {s("https"), none(), none(), s("[::1]"), s("443"), "/x", none(), none()}},
        {"https:///p", {s("https"), none(), none(), s(""), none(), "/p", none(), none()}},
        {"https:p", {s("https"), none(), none(), none(), none(), "p", none(), none()}},
        {"quenderhofs-order://Saved", {s("quenderhofs-order"), none(), none(), s("Saved"), none(), "", none(), none()}},
        {"mailto:a@b.c", {s("mailto"), none(), none(), none(), none(), "a@b.c", none(), none()}},
        {"/api/site-assets/a b.png", {none(), none(), none(), none(), none(), "/api/site-assets/a b.png", none(), none()}},
        {"//h/p", {none(), none(), none(), s("h"), none(), "/p", none(), none()}},
        {"https://h/p?a=1?b#c#d", {s("https"), none(), none(), s("h"), none(), "/p", s("a=1?b"), s("c#d")}},
        {"https://h?q", {s("https"), none(), none(), s("h"), none(), "", s("q"), none()}},
        {"https://bücher.example/", {s("https"), none(), none(), s("bücher.example"), none(), "/", none(), none()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const auto parts = net::parseURLParts(QString::fromUtf8(c.raw));
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(*parts, c.expected);
        EXPECT_EQ(parts->text(), QString::fromUtf8(c.raw)) << "the parts put back together give the text";
    }
}

TEST(URLParts, RefusesWhatCannotBeAURL) {
    for (const char* raw : {"", "1https://h/", "ht tp://h/", "https://h:80x/", "https://h:65536/",
                            "https://h:123456/", "https://[::1/", "https://[::1]x/", "https://h h/", "https://h<>/",
                            "https://h\"/", ":nothing"}) {
        SCOPED_TRACE(raw);
        EXPECT_FALSE(net::parseURLParts(QString::fromUtf8(raw)).has_value());
    }
}

TEST(URLParts, PortNumber) {
    EXPECT_EQ(net::parseURLParts(u"https://h:65535/")->portNumber(), 65535);
    EXPECT_EQ(net::parseURLParts(u"https://h:0443/")->portNumber(), 443);
    EXPECT_EQ(net::parseURLParts(u"https://h:/")->portNumber(), std::nullopt);
    EXPECT_EQ(net::parseURLParts(u"https://h/")->portNumber(), std::nullopt);
}

TEST(URLParts, PlainHTTPSBase) {
    struct Case {
        const char* raw;
        bool plain;
    };
    const Case cases[] = {
        {"https://deli.example", true},
        {"https://deli.example:8443/shop/api", true},
        {"https://127.0.0.1:1234/", true},
        {"HTTPS://deli.example", false},
        {"Https://deli.example", false},
        {"http://deli.example", false},
        {"https:///path", false},
        {"https:deli.example", false},
        {"https://user@deli.example", false},
        {"https://@deli.example", false},
        {"https://user:pw@deli.example", false},
        {"https://deli.example/?", false},
        {"https://deli.example/?a=1", false},
        {"https://deli.example/#", false},
        {"https://deli.example/#top", false},
        {"deli.example", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(net::isPlainHTTPSBase(QString::fromUtf8(c.raw)), c.plain);
    }
}

TEST(URLParts, PercentEncodingAndDotSegments) {
    EXPECT_TRUE(net::hasPercentEncoding(u"/a%41"));
    EXPECT_TRUE(net::hasPercentEncoding(u"%2f"));
    EXPECT_FALSE(net::hasPercentEncoding(u"/100%"));
    EXPECT_FALSE(net::hasPercentEncoding(u"/a%4"));
    EXPECT_FALSE(net::hasPercentEncoding(u"/a%g1"));
    EXPECT_FALSE(net::hasPercentEncoding(u"/plain"));

    for (const char* path : {"/a/./b", "/a/../b", "..", "/a/.", "/%2e/b", "/%2E%2e/b", "/.%2E", "/a/%2e%2e"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(net::hasDotSegments(QString::fromUtf8(path)));
    }
    for (const char* path : {"/a.b/c", "/.../x", "/..a", "/a/.hidden", "", "/", "/%2e%2e%2e", "/%2ex"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(net::hasDotSegments(QString::fromUtf8(path)));
    }
}

TEST(URLParts, MakeURLKeepsWrittenEscapesAndEscapesTheRest) {
    struct Case {
        const char* raw;
        const char* encoded;
    };
    const Case cases[] = {
        {"https://h/a b/%2F%3F%25?x=a b&y=%26#f g", "https://h/a%20b/%2F%3F%25?x=a%20b&y=%26#f%20g"},
        {"https://h/100%/é[x]", "https://h/100%25/%C3%A9%5Bx%5D"},
        {"https://Deli.Example:8443/Shop", "https://deli.example:8443/Shop"},
        {"https://h/?", "https://h/?"},
        {"https://bücher.example/", "https://xn--bcher-kva.example/"},
        {"/api/site-assets/a b.png", "/api/site-assets/a%20b.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const auto url = net::makeURL(*net::parseURLParts(QString::fromUtf8(c.raw)));
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.encoded));
    }
    const auto withUser = net::makeURL(*net::parseURLParts(u"https://u:p w@h/"));
    ASSERT_TRUE(withUser.has_value());
    EXPECT_EQ(withUser->userName(), u"u");
    EXPECT_EQ(withUser->password(QUrl::FullyEncoded), u"p%20w");
}

}  // namespace
