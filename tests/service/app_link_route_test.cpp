#include <gtest/gtest.h>

#include "service/api_client.h"
#include "service_test_support.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Route = AppLinkRoute;
using Result = AppLinkRoute::CheckoutResult;
using Section = AppLinkRoute::Section;

const QString id = u"QD-0123456789ABCDEF0123"_s;

struct Case {
    QString link;
    std::optional<Route> route;
};

void expectRoutes(const APIClient& client, std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(client.appLinkRoute(c.link), c.route) << c.link.toStdString();
}

TEST(AppLinkRoute, CustomScheme) {
    const APIClient client(u"https://deli.example/api"_s, std::nullopt, nullptr);
    const QString menu120 = u"R"_s + QString(119, u'_');
    expectRoutes(client, {
        {u"quenderhofs-order://checkout/return?result=returned&order="_s + id, Route::checkoutReturn(Result::returned, id)},
        {u"quenderhofs-order://checkout/return?order="_s + id + u"&result=cancelled"_s, Route::checkoutReturn(Result::cancelled, id)},
        {u"QUENDERHOFS-ORDER://checkout/return?result=returned&order="_s + id, Route::checkoutReturn(Result::returned, id)},
        {u"quenderhofs-order:///checkout/return?result=returned&order="_s + id, Route::checkoutReturn(Result::returned, id)},
        {u"quenderhofs-order://checkout/return?result=%72eturned&order="_s + id, Route::checkoutReturn(Result::returned, id)},
        {u"quenderhofs-order://orders/"_s + id, Route::order(id)},
        {u"quenderhofs-order:///orders/"_s + id, Route::order(id)},
        {u"quenderhofs-order://menu/italian-beef"_s, Route::menuItem(u"italian-beef"_s)},
        {u"quenderhofs-order://menu/"_s + menu120, Route::menuItem(menu120)},
        {u"quenderhofs-order://saved"_s, Route::section(Section::saved)},
        {u"quenderhofs-order://Saved"_s, Route::section(Section::saved)},
        {u"quenderhofs-order://visit"_s, Route::section(Section::visit)},
        {u"quenderhofs-order:/visit"_s, Route::section(Section::visit)},

        {u"quenderhofs-order://saved/"_s, std::nullopt},
        {u"quenderhofs-order:saved"_s, std::nullopt},
        {u"quenderhofs-order://saved#top"_s, std::nullopt},
        {u"quenderhofs-order://saved:80"_s, std::nullopt},
        {u"quenderhofs-order://ann@saved"_s, std::nullopt},
        {u"quenderhofs-order://saved?x=1"_s, std::nullopt},
        {u"quenderhofs-order://favourites"_s, std::nullopt},
        {u"quenderhofs-order://checkout/Return?result=returned&order="_s + id, std::nullopt},
        {u"quenderhofs-order://checkout/return?result=RETURNED&order="_s + id, std::nullopt},
        {u"quenderhofs-order://checkout/return?result=returned&result=returned&order="_s + id, std::nullopt},
        {u"quenderhofs-order://checkout/return?result=returned&order="_s + id + u"&utm=x"_s, std::nullopt},
        {u"quenderhofs-order://checkout/return?result=returned&order=QD-0123456789abcdef0123"_s, std::nullopt},
        {u"quenderhofs-order://checkout/return?result=returned"_s, std::nullopt},
        {u"quenderhofs-order://checkout/return?order="_s + id, std::nullopt},
        {u"quenderhofs-order://checkout/return?result&order="_s + id, std::nullopt},
        {u"quenderhofs-order://checkout/return/x?result=returned&order="_s + id, std::nullopt},
        {u"quenderhofs-order://orders/QD-0123456789ABCDEF012"_s, std::nullopt},
        {u"quenderhofs-order://orders/"_s + id + u"?x=1"_s, std::nullopt},
        {u"quenderhofs-order://orders/"_s + id + u"/x"_s, std::nullopt},
        {u"quenderhofs-order://orders"_s, std::nullopt},
        {u"quenderhofs-order://orders//"_s + id, std::nullopt},
        {u"quenderhofs-order://menu/"_s + menu120 + u"x"_s, std::nullopt},
        {u"quenderhofs-order://menu/-beef"_s, std::nullopt},
        {u"quenderhofs-order://menu/italian%2Dbeef"_s, std::nullopt},
        {u"quenderhofs-order://menu/ital ian"_s, std::nullopt},
        {u"quenderhofs-order://"_s, std::nullopt},
        {u"http://deli.example/app/saved"_s, std::nullopt},
        {u"mailto:deli@example.com"_s, std::nullopt},
        {u"not a link"_s, std::nullopt},
    });
}

TEST(AppLinkRoute, VerifiedLinksNeedThePublicWebBase) {
    const APIClient withoutSite(u"https://deli.example/api"_s, std::nullopt, nullptr);
    EXPECT_EQ(withoutSite.appLinkRoute(u"https://deli.example/app/saved"), std::nullopt);
    EXPECT_EQ(withoutSite.appLinkRoute(u"https://deli.example/app/visit"), std::nullopt);

    const APIClient client(u"https://api.deli.example"_s, u"https://deli.example/site/"_s, nullptr);
    expectRoutes(client, {
        {u"https://deli.example/site/app/visit"_s, Route::section(Section::visit)},
        {u"https://DELI.Example/site/app/menu/cannoli"_s, Route::menuItem(u"cannoli"_s)},
        {u"HTTPS://deli.example/site/app/orders/"_s + id, Route::order(id)},
        {u"https://ann@deli.example/site/app/saved"_s, Route::section(Section::saved)},
        {u"https://deli.example/site/app/checkout/return?result=cancelled&order="_s + id, Route::checkoutReturn(Result::cancelled, id)},

        {u"https://deli.example/site/app/visit/"_s, std::nullopt},
        {u"https://deli.example:443/site/app/visit"_s, std::nullopt},
        {u"https://api.deli.example/site/app/visit"_s, std::nullopt},
        {u"https://deli.example/Site/app/visit"_s, std::nullopt},
        {u"https://deli.example/site/App/visit"_s, std::nullopt},
        {u"https://deli.example/app/visit"_s, std::nullopt},
        {u"https://deli.example/site/visit"_s, std::nullopt},
        {u"https://deli.example/site/app"_s, std::nullopt},
        {u"https://deli.example/site/app/visit#x"_s, std::nullopt},
        {u"https://deli.example/site/app/%76isit"_s, std::nullopt},
        {u"https://deli.example/sit%65/app/visit"_s, std::nullopt},
        {u"https://deli.example/site/app/menu/cannoli?ref=mail"_s, std::nullopt},
        {u"https://deli.example/site/extra/app/visit"_s, std::nullopt},
        {u"https://deli.example/site/../site/app/visit"_s, std::nullopt},
    });

    const APIClient withPort(u"https://deli.example"_s, u"https://deli.example:8443"_s, nullptr);
    EXPECT_EQ(withPort.appLinkRoute(u"https://deli.example:8443/app/saved"), Route::section(Section::saved));
    EXPECT_EQ(withPort.appLinkRoute(u"https://deli.example/app/saved"), std::nullopt);
    EXPECT_EQ(withPort.appLinkRoute(u"https://deli.example:8444/app/saved"), std::nullopt);

    const APIClient literal(u"https://[::1]"_s, u"https://[::1]/site"_s, nullptr);
    EXPECT_EQ(literal.appLinkRoute(u"https://[::1]/site/app/saved"), Route::section(Section::saved));
    EXPECT_EQ(literal.appLinkRoute(u"https://[::2]/site/app/saved"), std::nullopt);
}

}  // namespace
