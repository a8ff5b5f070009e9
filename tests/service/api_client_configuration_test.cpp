/*
 * Checks how the API client turns configured text into the URLs it works with, and which asset
 * references it lets through. A service URL is trimmed, checked and given its api path; the public
 * web base comes from a separate site URL or, without one, from the parent of the service URL.
 * Text that breaks a rule gives no URL instead of a repaired one. Most tests need no transport,
 * because these functions only compute values. The last test covers the sentences and the equality
 * of the client's errors.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/bundle/bundle.h"
#include "service/api_client.h"
#include "service_test_support.h"
#include "support/fake_transport.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Compares in fully encoded form, so an escape such as %20 stays visible and cannot pass for a
// plain blank. An absent URL stays absent, which lets one EXPECT_EQ cover accepted and refused
// input.
std::optional<QString> urlText(const std::optional<QUrl>& url) {
    if (!url) return std::nullopt;
    return url->toString(QUrl::FullyEncoded);
}

// The path must end in "api", which is appended only when it is not there already. The comparison
// is made with case but after decoding: "/API" becomes "/API/api", while "/%61pi" counts as
// "/api". The scheme must be lower-case https, and a user, query or fragment refuses the text
// instead of being cut off.
TEST(APIClientConfiguration, ServiceURLRule) {
    struct Case {
        QString configured;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {u"  https://deli.example/api/  "_s, u"https://deli.example/api"_s},
        {u"https://deli.example"_s, u"https://deli.example/api"_s},
        {u"https://deli.example/"_s, u"https://deli.example/api"_s},
        {u"https://deli.example/shop"_s, u"https://deli.example/shop/api"_s},
        {u"https://deli.example/API"_s, u"https://deli.example/API/api"_s},
        {u"https://deli.example:8443/base/api"_s, u"https://deli.example:8443/base/api"_s},
        {u"\n https://deli.example/api//\t"_s, u"https://deli.example/api"_s},
        {u"https://deli.example/%61pi"_s, u"https://deli.example/api"_s},
        {u"https://deli.example/a%20b"_s, u"https://deli.example/a%20b/api"_s},
        {u"http://deli.example/api"_s, std::nullopt},
        {u"HTTPS://deli.example/api"_s, std::nullopt},
        {u"https://ann@deli.example/api"_s, std::nullopt},
        {u"https://ann:pw@deli.example/api"_s, std::nullopt},
        {u"https://deli.example/api?x=1"_s, std::nullopt},
        {u"https://deli.example/api#top"_s, std::nullopt},
        {u"https:///api"_s, std::nullopt},
        {u"deli.example/api"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"   \n"_s, std::nullopt},
        {u"///"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urlText(APIClient::normalizedServiceURL(c.configured)), c.expected) << c.configured.toStdString();
        // The constructor has to apply the same rule as the static function, so each case goes
        // through both. The null transport is enough because nothing is sent.
        EXPECT_EQ(urlText(APIClient(c.configured, std::nullopt, nullptr).baseURL()), c.expected);
    }
}

// Applies the same trimming and the same refusals as for the service URL, but leaves the path
// alone.
TEST(APIClientConfiguration, SiteURLRuleAppendsNothing) {
    EXPECT_EQ(urlText(APIClient::normalizedSiteURL(u" https://deli.example/site/ ")), u"https://deli.example/site"_s);
    EXPECT_EQ(urlText(APIClient::normalizedSiteURL(u"https://deli.example")), u"https://deli.example"_s);
    EXPECT_EQ(APIClient::normalizedSiteURL(u"http://deli.example/site"), std::nullopt);
    EXPECT_EQ(APIClient::normalizedSiteURL(u"https://deli.example/site?q"), std::nullopt);
}

TEST(APIClientConfiguration, PublicWebBaseFallsBackToTheServiceParent) {
    // Without a site URL the last segment of the service path is dropped: "/base/api" gives
    // "/base/". This fallback is not offered as the verified app link base, which stays empty
    // unless a site URL was configured.
    const APIClient onlyService(u"https://deli.example/base/api"_s, std::nullopt, nullptr);
    EXPECT_EQ(urlText(onlyService.publicWebBaseURL()), u"https://deli.example/base/"_s);
    EXPECT_FALSE(onlyService.verifiedAppLinkBaseURL());
    EXPECT_EQ(onlyService.publicWebURL(u"story.html").toString(), u"https://deli.example/base/story.html"_s);

    // The configured text has no path here; "/api" is added first and then dropped again, leaving
    // the root.
    const APIClient rootService(u"https://deli.example"_s, std::nullopt, nullptr);
    EXPECT_EQ(urlText(rootService.publicWebBaseURL()), u"https://deli.example/"_s);

    // A configured site URL wins over the service's parent. It has lost its closing slash, so
    // joining a page has to put one in.
    const APIClient both(u"https://api.deli.example"_s, u"https://deli.example/site/"_s, nullptr);
    EXPECT_EQ(urlText(both.publicWebBaseURL()), u"https://deli.example/site"_s);
    EXPECT_EQ(urlText(both.verifiedAppLinkBaseURL()), u"https://deli.example/site"_s);
    // Only the last part of a page path is used, so "a/b/group.html" cannot reach into a folder. A
    // closing slash does not count as an empty last part, and a text of slashes alone returns the
    // base itself.
    EXPECT_EQ(both.publicWebURL(u"a/b/group.html").toString(), u"https://deli.example/site/group.html"_s);
    EXPECT_EQ(both.publicWebURL(u"/pages/story.html/").toString(), u"https://deli.example/site/story.html"_s);
    EXPECT_EQ(both.publicWebURL(u"my page.html").toString(QUrl::FullyEncoded),
              u"https://deli.example/site/my%20page.html"_s);
    EXPECT_EQ(both.publicWebURL(u"//").toString(), u"https://deli.example/site"_s);
}

TEST(APIClientConfiguration, UnconfiguredClientUsesTheDefaultSiteAndSendsNothing) {
    testsupport::FakeTransport transport;
    const APIClient client(std::nullopt, std::nullopt, &transport);
    EXPECT_FALSE(client.isConfigured());
    EXPECT_FALSE(client.publicWebBaseURL());
    // The page URL still exists when no base is configured. Only the scheme and the end of the
    // path are checked, so the default site can move without breaking this test.
    const QUrl page = client.publicWebURL(u"catering.html");
    EXPECT_EQ(page.scheme(), u"https"_s);
    EXPECT_TRUE(page.path().endsWith(u"/catering.html"));
    // An asset has no such default: without a service URL there is no host to attach the path to.
    EXPECT_EQ(client.siteAssetURL(u"/api/site-assets/logo.png"_s), std::nullopt);
}

TEST(APIClientConfiguration, ReadsOnlyTextValuesOfTheInformationFile) {
    QTemporaryDir dir;
    const QString info = dir.filePath(u"Info.json"_s);
    QFile file(info);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One value is text with blanks and a closing slash, the other is a number. The number must
    // count as not configured and must not be turned into the text "42".
    file.write(R"({"OrderingAPIBaseURL": " https://deli.example/ ", "PublicWebBaseURL": 42})");
    // Writes are buffered, so the file has to be closed before the bundle reads it.
    file.close();
    testsupport::FakeTransport transport;
    const APIClient client(bundle::Bundle(info, dir.path()), transport);
    EXPECT_EQ(urlText(client.baseURL()), u"https://deli.example/api"_s);
    EXPECT_FALSE(client.verifiedAppLinkBaseURL()) << "a number is not a configured URL";
    // With the number ignored, the base falls back to the parent of the service URL.
    EXPECT_EQ(urlText(client.publicWebBaseURL()), u"https://deli.example/"_s);
}

TEST(APIClientConfiguration, SiteAssetURLRule) {
    // Mixed case and an explicit port, to show that hosts are compared without case while the port
    // has to match.
    const APIClient client(u"https://Deli.Example:8443/api"_s, std::nullopt, nullptr);
    struct Case {
        std::optional<QString> reference;
        std::optional<QString> expected;
    };
    // The prefix has 17 characters, so this name has 2032 and the whole reference 2049, one more
    // than is accepted.
    const QString longName = QString(2049 - QStringLiteral("/api/site-assets/").size(), u'a');
    // A reference is either a path or a full URL on the service's own host and port; leaving the
    // port out or writing 443 does not match 8443. In a path the question mark belongs to the name
    // and becomes %3F, but in a full URL it starts a query, which is refused. The scheme may be in
    // capitals here, unlike in the configured service URL.
    const Case cases[] = {
        {u"/api/site-assets/reuben.jpg"_s, u"https://deli.example:8443/api/site-assets/reuben.jpg"_s},
        {u"  /api/site-assets/a b.jpg\n"_s, u"https://deli.example:8443/api/site-assets/a%20b.jpg"_s},
        {u"/api/site-assets/x.jpg?v=2"_s, u"https://deli.example:8443/api/site-assets/x.jpg%3Fv=2"_s},
        {u"https://DELI.example:8443/api/site-assets/x.jpg"_s, u"https://deli.example:8443/api/site-assets/x.jpg"_s},
        {u"HTTPS://deli.example:8443/api/site-assets/x.jpg"_s, u"https://deli.example:8443/api/site-assets/x.jpg"_s},
        {u"https://other.example:8443/api/site-assets/x.jpg"_s, std::nullopt},
        {u"https://deli.example/api/site-assets/x.jpg"_s, std::nullopt},
        {u"https://deli.example:443/api/site-assets/x.jpg"_s, std::nullopt},
        {u"http://deli.example:8443/api/site-assets/x.jpg"_s, std::nullopt},
        {u"https://deli.example:8443/api/menu"_s, std::nullopt},
        {u"https://deli.example:8443/api/site-assets/x.jpg?v=1"_s, std::nullopt},
        {u"https://deli.example:8443/api/site-assets/x.jpg#a"_s, std::nullopt},
        {u"https://ann@deli.example:8443/api/site-assets/x.jpg"_s, std::nullopt},
        {u"/images/x.jpg"_s, std::nullopt},
        {u"site-assets/x.jpg"_s, std::nullopt},
        {u"/api/site-assets/"_s + longName, std::nullopt},
        {u"   "_s, std::nullopt},
        {std::nullopt, std::nullopt},
        // Dot segments would climb out of the asset folder, written plainly or percent-encoded.
        {u"/api/site-assets/../../config"_s, std::nullopt},
        {u"/api/site-assets/%2e%2e/%2e%2e/config"_s, std::nullopt},
        {u"/api/site-assets/%2E%2E/config"_s, std::nullopt},
        {u"/api/site-assets/./x.jpg"_s, std::nullopt},
        {u"/api/site-assets/a/.."_s, std::nullopt},
        {u"/api/site-assets/..\\..\\config"_s, std::nullopt},
        {u"https://deli.example:8443/api/site-assets/../../config"_s, std::nullopt},
        {u"https://deli.example:8443/api/site-assets/%2e%2e/%2e%2e/config"_s, std::nullopt},
        {u"https://deli.example:8443/api/site-assets/.%2e/config"_s, std::nullopt},
        {u"https://deli.example:8443/api/site-assets/%2e/x.jpg"_s, std::nullopt},
        // Dots inside a name are no segment of their own.
        {u"/api/site-assets/x..jpg"_s, u"https://deli.example:8443/api/site-assets/x..jpg"_s},
        {u"/api/site-assets/.../.x"_s, u"https://deli.example:8443/api/site-assets/.../.x"_s},
        {u"https://deli.example:8443/api/site-assets/a.b/..c"_s, u"https://deli.example:8443/api/site-assets/a.b/..c"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlText(client.siteAssetURL(c.reference)), c.expected) << c.reference.value_or(u"<none>"_s).toStdString();
    // One character less makes 2048, the longest accepted reference, so the limit is fixed from
    // both sides.
    EXPECT_TRUE(client.siteAssetURL(u"/api/site-assets/"_s + longName.chopped(1)));

    // An IPv6 host must keep its brackets in the result, and [::2] has to count as another host
    // than [::1].
    const APIClient literal(u"https://[::1]:8443"_s, std::nullopt, nullptr);
    EXPECT_EQ(urlText(literal.siteAssetURL(u"https://[::1]:8443/api/site-assets/x.jpg"_s)),
              u"https://[::1]:8443/api/site-assets/x.jpg"_s);
    EXPECT_EQ(urlText(literal.siteAssetURL(u"/api/site-assets/x.jpg"_s)), u"https://[::1]:8443/api/site-assets/x.jpg"_s);
    EXPECT_EQ(literal.siteAssetURL(u"https://[::2]:8443/api/site-assets/x.jpg"_s), std::nullopt);
}

TEST(APIClientError, SentencesAndEquality) {
    using E = APIClientError;
    // A service error shows the service's own message unchanged; the other kinds have fixed
    // sentences, and a change of wording has to be made here too.
    EXPECT_EQ(E::service(u"closed"_s, u"We are closed today."_s).errorDescription(), u"We are closed today."_s);
    EXPECT_EQ(E::notConfigured().errorDescription(), u"Online checkout is not connected yet. Your bag is saved."_s);
    EXPECT_EQ(E::invalidResponse().errorDescription(),
              u"The ordering service returned an unreadable response. Your bag is saved."_s);
    EXPECT_EQ(E::networkUnavailable().errorDescription(),
              u"The ordering service cannot be reached right now. Your bag and last known order status are saved."_s);
    EXPECT_EQ(E::requestTimedOut().errorDescription(),
              u"The ordering service did not respond in time. Your bag is saved; retrying checkout will use the same order key."_s);

    // Two service errors are equal only if both code and message match.
    EXPECT_EQ(E::service(u"a"_s, u"m"_s), E::service(u"a"_s, u"m"_s));
    EXPECT_NE(E::service(u"a"_s, u"m"_s), E::service(u"b"_s, u"m"_s));
    EXPECT_NE(E::service(u"a"_s, u"m"_s), E::service(u"a"_s, u"n"_s));
    EXPECT_EQ(E::invalidResponse(), E::invalidResponse());
    EXPECT_NE(E::invalidResponse(), E::networkUnavailable());
    // The kind counts as well: a service error with empty texts must not compare equal to an error
    // that carries none.
    EXPECT_NE(E::service({}, {}), E::invalidResponse());
}

}  // namespace
