// Where the in-app browser's main frame may go: the trusted origin's pages in place (plain-http links to its host
// in their https form), other web pages and mail or phone links handed outside, anything else nowhere.
#include <gtest/gtest.h>

#include "platform/web/navigation_policy.h"

namespace web {
namespace {

using Action = NavigationDecision::Action;

TEST(NavigationPolicy, TheTrustedOriginStaysInTheSheetAndEverythingElseLeavesIt) {
    const QUrl origin("https://deli.example/site/group.html");
    const QUrl loopback("https://127.0.0.1:41234/group.html");
    const struct {
        QUrl origin;
        QString target;
        Action action;
        QString url;  // empty: the target as it is
    } cases[] = {
        {origin, "https://deli.example/catering.html", Action::load, {}},
        {origin, "https://deli.example:443/catering.html?x=1#form", Action::load, {}},
        {origin, "https://DELI.example/", Action::load, "https://deli.example/"},
        {origin, "http://deli.example/catering.html", Action::load, "https://deli.example/catering.html"},
        {origin, "http://deli.example:80/catering.html", Action::load, "https://deli.example/catering.html"},
        {loopback, "http://127.0.0.1:41234/catering.html", Action::load, "https://127.0.0.1:41234/catering.html"},
        // Another port, another host or a look-alike is another site.
        {origin, "https://deli.example:8443/", Action::openOutside, {}},
        {origin, "http://deli.example:8080/", Action::openOutside, {}},
        {origin, "https://www.deli.example/", Action::openOutside, {}},
        {origin, "https://deli.example.evil.test/", Action::openOutside, {}},
        {loopback, "https://localhost:41234/", Action::openOutside, {}},
        {origin, "https://maps.example/?q=deli", Action::openOutside, {}},
        {origin, "mailto:catering@deli.example", Action::openOutside, {}},
        {origin, "tel:+13125550148", Action::openOutside, {}},
        // Never anywhere.
        {origin, "file:///etc/passwd", Action::refuse, {}},
        {origin, "javascript:alert(1)", Action::refuse, {}},
        {origin, "data:text/html,<h1>hi</h1>", Action::refuse, {}},
        {origin, "about:blank", Action::refuse, {}},
        {origin, "view-source:https://deli.example/", Action::refuse, {}},
        {origin, "quenderhofs-order://visit", Action::refuse, {}},
        {origin, "https:///nohost", Action::refuse, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const NavigationDecision decision = decideNavigation(c.origin, QUrl(c.target));
        EXPECT_EQ(decision.action, c.action);
        if (c.action != Action::refuse) {
            EXPECT_EQ(decision.url, QUrl(c.url.isEmpty() ? c.target : c.url));
        }
    }
}

}  // namespace
}  // namespace web
