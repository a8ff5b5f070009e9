/*
 * Decides whether a request goes by the environment's proxy variables, directly, or through the
 * desktop's proxy. choiceFor tries the environment first, then a kept answer for the origin, and
 * otherwise queues the caller and starts a query on a worker thread. The result comes back through
 * context_ to answered, which keeps it and settles the waiters. The entries of origins_ have no
 * lock, so choiceFor must be called on the thread that constructed the resolver, where the
 * continuation runs too.
 */
#include "platform/net/proxy_resolver.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QtConcurrent/QtConcurrentRun>

namespace net {
namespace {

// The key of origins_. The port is written out even when the URL leaves it to the scheme, so an
// https URL without a port and one naming 443 share an entry.
QString originOf(const QUrl& url) {
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
           QString::number(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

QList<QNetworkProxy> askQt(const QUrl& url) {
    return QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
}

}  // namespace

struct ProxyResolver::Origin {
    std::optional<ProxyChoice> answer;
    QDeadlineTimer expires;
    bool asking = false;
    // Callers that came while no fresh answer was kept; answered or the destructor settles them.
    std::vector<rt::Completion<std::optional<ProxyChoice>>> waiting;
};

ProxyResolver::ProxyResolver(SystemProxyQuery query)
    : query_(query ? std::move(query) : SystemProxyQuery(askQt)), context_(std::make_unique<QObject>()) {}

ProxyResolver::~ProxyResolver() {
    context_.reset();  // no answer of a worker still running reaches what is left below
    for (const auto& origin : std::as_const(origins_))
        for (auto& waiter : origin->waiting) waiter.resolve(std::nullopt);
}

bool ProxyResolver::environmentNamesProxy(const QUrl& url) {
    // The variables curl reads for the scheme; it never reads HTTP_PROXY, which a web server's CGI environment
    // can set from a request header.
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const QList<const char*> names = secure ? QList<const char*>{"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}
                                            : QList<const char*>{"http_proxy", "all_proxy", "ALL_PROXY"};
    for (const char* name : names)
        if (!qEnvironmentVariableIsEmpty(name)) return true;
    return false;
}

// Entries are tried in the order given. A "no proxy" entry ends the search with a direct
// connection even if proxies follow it; an empty list, or one with nothing usable, also means
// direct.
ProxyChoice ProxyResolver::fromSystemAnswer(const QList<QNetworkProxy>& answer) {
    for (const QNetworkProxy& proxy : answer) {
        QByteArray scheme;
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::DefaultProxy:
            return ProxyChoice{ProxyChoice::Kind::direct, {}, {}, {}};
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
            scheme = "http";
            break;
        case QNetworkProxy::Socks5Proxy:
            scheme = "socks5h";  // the proxy resolves the name, as the desktop's own programs let it
            break;
        case QNetworkProxy::FtpCachingProxy:
            continue;
        }
        if (proxy.hostName().isEmpty() || proxy.port() == 0) continue;
        QUrl url;
        url.setScheme(QString::fromLatin1(scheme));
        url.setHost(proxy.hostName());
        url.setPort(proxy.port());
        return ProxyChoice{ProxyChoice::Kind::through, url.toEncoded(), proxy.user().toUtf8(),
                           proxy.password().toUtf8()};
    }
    return ProxyChoice{ProxyChoice::Kind::direct, {}, {}, {}};
}

rt::Completion<std::optional<ProxyChoice>> ProxyResolver::choiceFor(const QUrl& url) {
    rt::Completion<std::optional<ProxyChoice>> choice;
    if (environmentNamesProxy(url)) {
        choice.resolve(ProxyChoice{ProxyChoice::Kind::environment, {}, {}, {}});
        return choice;
    }
    const QString key = originOf(url);
    std::shared_ptr<Origin>& origin = origins_[key];
    if (!origin) origin = std::make_shared<Origin>();
    // An expired answer stays in the entry but is not handed out; the request then waits for a new
    // query.
    if (origin->answer && !origin->expires.hasExpired()) {
        choice.resolve(*origin->answer);
        return choice;
    }
    origin->waiting.push_back(choice);
    // A query for this origin is already running, and its answer will settle this caller too.
    if (origin->asking) return choice;
    origin->asking = true;
    QtConcurrent::run(query_, url).then(context_.get(), [this, key](const QList<QNetworkProxy>& answer) {
        answered(key, fromSystemAnswer(answer));
    });
    return choice;
}

void ProxyResolver::answered(const QString& key, ProxyChoice choice) {
    // The copied pointer keeps the entry alive while the waiters are resolved.
    const std::shared_ptr<Origin> origin = origins_.value(key);
    if (!origin) return;
    origin->asking = false;
    origin->answer = choice;
    origin->expires = QDeadlineTimer(answerLifetime);
    // The answer is stored and the list emptied before a waiter is resolved, so a choiceFor call
    // made in response finds the kept answer and does not touch the list being walked.
    for (auto& waiter : std::exchange(origin->waiting, {})) waiter.resolve(choice);
}

}  // namespace net
