#pragma once
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/completion.h"

namespace net {

// How one request reaches its origin.
struct ProxyChoice {
    enum class Kind {
        environment,  // curl reads https_proxy, HTTPS_PROXY, http_proxy and no_proxy itself
        direct,
        through,      // the desktop's proxy, in `url`
    };
    Kind kind = Kind::direct;
    QByteArray url;  // "http://host:port" or "socks5h://host:port"
    QByteArray user;
    QByteArray password;

    bool operator==(const ProxyChoice&) const = default;
};

// The desktop's proxy settings for a URL: Qt's system proxy query (libproxy, which reads the desktop's settings
// and may fetch a configuration script) unless a test puts its own in place. Called off the window's thread.
using SystemProxyQuery = std::function<QList<QNetworkProxy>(const QUrl&)>;

// Chooses the proxy for each request. Proxy variables in the environment win and are left to curl; otherwise the
// desktop's settings are asked on a worker thread, since the query can block, and the answer is kept per origin
// for a while, so that polls and pictures never wait for it again.
class ProxyResolver {
public:
    static constexpr std::chrono::minutes answerLifetime{5};

    explicit ProxyResolver(SystemProxyQuery query = {});
    // Requests still waiting for an answer get none (nullopt).
    ~ProxyResolver();
    ProxyResolver(const ProxyResolver&) = delete;
    ProxyResolver& operator=(const ProxyResolver&) = delete;

    // Settles with the choice for the URL, at once when the environment or a kept answer decides; with nullopt
    // when the resolver closes first. The caller may settle its copy early itself (a deadline passing): the
    // answer, when it comes, is then only kept for the next request.
    rt::Completion<std::optional<ProxyChoice>> choiceFor(const QUrl& url);

    // Whether the environment names a proxy for the URL's scheme.
    static bool environmentNamesProxy(const QUrl& url);
    // The first usable proxy of a system answer.
    static ProxyChoice fromSystemAnswer(const QList<QNetworkProxy>& answer);

private:
    struct Origin;
    void answered(const QString& origin, ProxyChoice choice);

    SystemProxyQuery query_;
    std::unique_ptr<QObject> context_;  // guards the worker's answers: none arrives after the resolver is gone
    QHash<QString, std::shared_ptr<Origin>> origins_;
};

}  // namespace net
