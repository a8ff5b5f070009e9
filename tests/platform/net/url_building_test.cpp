#include "platform/net/url_building.h"

#include <gtest/gtest.h>

namespace {

TEST(URLBuilding, AppendingPathComponentEscapesLikeThePhone) {
    struct Case {
        const char* base;
        const char* component;
        const char* result;
    };
    const Case cases[] = {
        {"https://h", "api", "https://h/api"},
        {"https://h/", "api", "https://h/api"},
        {"https://h/shop", "api", "https://h/shop/api"},
        {"https://h/API", "api", "https://h/API/api"},
        {"https://h/api", "a b?c#d;e", "https://h/api/a%20b%3Fc%23d;e"},
        {"https://h/api", "orders/QD-1/notifications", "https://h/api/orders/QD-1/notifications"},
        {"https://h/api", "100%", "https://h/api/100%25"},
        {"https://h/api", "é[]", "https://h/api/%C3%A9%5B%5D"},
        {"https://h/api", "!$&'()*+,;=:@~", "https://h/api/!$&'()*+,;=:@~"},
        {"https://h/base/", "/story.html", "https://h/base/story.html"},
        {"https://h:8443/a%20b", "c", "https://h:8443/a%20b/c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        const QUrl url = net::appendingPathComponent(QUrl(QString::fromUtf8(c.base)), QString::fromUtf8(c.component));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.result));
    }
}

TEST(URLBuilding, QueryItemsEncodeLikeThePhone) {
    const QList<net::QueryItem> items = {
        {"date", QStringLiteral("2025-01-31")},
        {"q", QStringLiteral("a b&c=d#e%f+g")},
        {"keep", QStringLiteral("!$'()*+,;:@/?-._~")},
        {"é[]", QStringLiteral("ü")},
        {"empty", QStringLiteral("")},
        {"bare", std::nullopt},
    };
    EXPECT_EQ(net::encodedQuery(items),
              u"date=2025-01-31&q=a%20b%26c%3Dd%23e%25f+g&keep=!$'()*+,;:@/?-._~&%C3%A9%5B%5D=%C3%BC&empty=&bare");

    const QUrl url = net::settingQueryItems(QUrl(QStringLiteral("https://h/api/pickup/slots")), items);
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              u"https://h/api/pickup/slots?date=2025-01-31&q=a%20b%26c%3Dd%23e%25f+g&keep=!$'()*+,;:@/?-._~"
              u"&%C3%A9%5B%5D=%C3%BC&empty=&bare");
    EXPECT_EQ(net::settingQueryItems(QUrl(QStringLiteral("https://h/p")), {}).toString(QUrl::FullyEncoded),
              u"https://h/p?");
}

}  // namespace
