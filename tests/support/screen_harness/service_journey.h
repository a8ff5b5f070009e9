#pragma once
// The screen harness's service: the loopback ordering service held for one journey over real HTTPS, and released
// after it. It runs on this run's test PKI, is named by an information file in a folder of the journey's own (the
// defaults file lives there too) and is reached through a transport that trusts only the test CA. The store's
// keychain items are forgotten before the journey and after it, so none leaks in from an earlier run and none stays
// behind. The window a journey drives is the other half of the harness (screen_window.h).
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "loopback_service/loopback_service.h"
#include "platform/bundle/bundle.h"
#include "platform/defaults/file_user_defaults.h"
#include "platform/keychain/keychain.h"
#include "platform/net/curl_transport.h"
#include "platform/platform.h"
#include "support/keychain_turn.h"
#include "support/store_over_service.h"
#include "support/test_data.h"

namespace testsupport {

class ServiceJourney {
public:
    // How the information file names the service: by its origin, or by its API base (origin + "/api").
    enum class Address { origin, apiBase };
    // Whether the journey uses the app's own accounts in the session keychain, which other test programs of the
    // session clear too: it then holds the session's keychain turn for as long as it lives.
    enum class Accounts { sessionShared, ownService };

    ServiceJourney(keychain::Keychain& keychain, Accounts accounts) : keychain_(keychain) {
        if (accounts == Accounts::sessionShared) turn_.emplace();
    }
    ~ServiceJourney() { forgetStoreItems(); }
    ServiceJourney(const ServiceJourney&) = delete;
    ServiceJourney& operator=(const ServiceJourney&) = delete;

    // Starts the service with `menuItems` (its service items), writes the information file and opens the defaults
    // file. False when the keychain turn, the service or the folder cannot be had.
    bool start(const nlohmann::json& menuItems, Address address) {
        if (turn_ && !turn_->isHeld()) return false;
        service.setMenuItems(menuItems);
        if (!service.start()) return false;
        forgetStoreItems();
        bundle = serviceBundle(folder.path(), address == Address::origin ? service.origin() : service.apiBaseURL());
        if (!bundle) return false;
        reopenDefaults();
        return true;
    }

    // The defaults file opened afresh, as a cold start of the app finds it.
    defaults::FileUserDefaults& reopenDefaults() {
        defaults = std::make_unique<defaults::FileUserDefaults>(folder.filePath(QStringLiteral("defaults.json")));
        return *defaults;
    }

    // The app's platform on the journey's network, defaults, keychain and bundle, and the test's other parts.
    Platform platform(rt::Executor& executor, rt::WallClock& wallClock, notify::Notifier& notifier,
                      push::PushProvider& push, links::URLOpener& opener) {
        return Platform{executor, wallClock, transport, *defaults, keychain_, notifier, push, opener, *bundle};
    }

    void forgetStoreItems() { testsupport::forgetStoreItems(keychain_, service.orderIDs()); }

private:
    keychain::Keychain& keychain_;
    // First: held until everything below is gone.
    std::optional<SessionKeychainTurn> turn_;

public:
    loopback::LoopbackService service{{pkiFile("server.pem").toStdString(), pkiFile("server.key").toStdString()}};
    QTemporaryDir folder;
    net::CurlTransport transport{net::TrustConfiguration{QSslCertificate::fromPath(pkiFile("ca.pem")), true}};
    std::unique_ptr<bundle::Bundle> bundle;
    std::unique_ptr<defaults::FileUserDefaults> defaults;
};

}  // namespace testsupport
