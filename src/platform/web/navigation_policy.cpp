/*
 * Sorts a URL by comparing it with the trusted origin, keeping no state between calls. The order
 * of the tests matters: the same-origin cases, plain or upgraded, must come before the general web
 * case, which would send them outside.
 */
#include "platform/web/navigation_policy.h"

namespace web {

namespace {

int effectivePort(const QUrl& url) {
    if (url.scheme() == u"https") return url.port(443);
    if (url.scheme() == u"http") return url.port(80);
    return url.port();
}

// The https form of a plain-http URL: the default port stays the default, an explicit one is kept.
QUrl upgraded(const QUrl& url) {
    QUrl https = url;
    https.setScheme(QStringLiteral("https"));
    // An explicit 80 would otherwise survive into the https form and miss an origin on 443; a port
    // such as 8443 is kept.
    if (url.port() == 80) https.setPort(-1);
    return https;
}

}  // namespace

bool isSameOrigin(const QUrl& origin, const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() && url.scheme() == origin.scheme() &&
           url.host() == origin.host() && effectivePort(url) == effectivePort(origin);
}

NavigationDecision decideNavigation(const QUrl& origin, const QUrl& target) {
    using Action = NavigationDecision::Action;
    if (!target.isValid()) return {Action::refuse, {}};
    const QString scheme = target.scheme();
    if (isSameOrigin(origin, target)) return {Action::load, target};
    if (scheme == u"http" && target.host() == origin.host() && isSameOrigin(origin, upgraded(target)))
        return {Action::load, upgraded(target)};
    if ((scheme == u"https" || scheme == u"http") && !target.host().isEmpty()) return {Action::openOutside, target};
    if (scheme == u"mailto" || scheme == u"tel") return {Action::openOutside, target};
    return {Action::refuse, {}};
}

}  // namespace web
