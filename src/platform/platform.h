#pragma once

#include <QString>

namespace rt {
class Executor;
class WallClock;
}  // namespace rt
namespace net {
class Transport;
}
namespace defaults {
class UserDefaults;
}
namespace keychain {
class Keychain;
}
namespace notify {
class Notifier;
}
namespace push {
class PushProvider;
}
namespace links {
class URLOpener;
}
namespace bundle {
class Bundle;
}

// Everything the app reaches of the system, handed in once: the app passes the real parts, unit tests the
// in-memory ones and a manual executor with virtual time. Every part must outlive whoever holds the bundle.
struct Platform {
    rt::Executor& executor;  // the main-thread executor; its clock is the continuous clock
    rt::WallClock& wallClock;
    net::Transport& transport;
    defaults::UserDefaults& defaults;
    keychain::Keychain& keychain;
    notify::Notifier& notifier;
    push::PushProvider& push;
    links::URLOpener& urlOpener;
    const bundle::Bundle& bundle;
    // Published pictures are downloaded over their own transport (the service's trust, a larger size cap) and kept
    // in the user's caches folder. Without both, no picture is downloaded: only the app's own show.
    net::Transport* imageTransport = nullptr;
    QString cachesDirectory;
};
