#pragma once
// Clears the proxy variables of the environment for a test's lifetime and puts the earlier values back after,
// so a developer's own proxy never steers a test and a test's proxy never outlives it.
#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <optional>
#include <utility>

namespace testsupport {

class ProxyEnvironment {
public:
    ProxyEnvironment() {
        for (const char* name : names()) {
            saved_.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            qunsetenv(name);
        }
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

    void set(const char* name, const QByteArray& value) { qputenv(name, value); }

private:
    static QList<const char*> names() {
        return {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
    }
    QList<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace testsupport
