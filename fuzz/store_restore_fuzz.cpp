// The store's restore at start-up, from whatever the settings file and the keychain hold: the input gives the
// stored bag, usuals, orders and favourites and the keychain's attempt, pending checkout and contact.
#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/bundle/bundle.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/net/transport.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/wall_clock.h"
#include "storage/secure_store.h"
#include "store/app_store.h"

namespace {

// Nothing is configured, so nothing is ever sent.
class NoNetwork final : public net::Transport {
public:
    // Fails each request at once as unreachable, so a store that did send something would get an
    // error, not an answer.
    rt::Task<net::TransportResult> send(net::HTTPRequest) override {
        co_return std::unexpected(net::TransportError{net::TransportError::Kind::unreachable, {}});
    }
};

const bundle::Bundle& unconfiguredBundle() {
    // Declared before the bundle, so the directory exists when the bundle is made and is removed
    // only after the bundle is destroyed. Both are built once and shared by all runs in the
    // process.
    static QTemporaryDir dir;
    static const bundle::Bundle bundle = [] {
        QDir(dir.path()).mkpath(QStringLiteral("resources"));
        QFile info(dir.filePath(QStringLiteral("Info.json")));
        if (info.open(QIODevice::WriteOnly)) info.write("{}");
        info.close();
        return bundle::Bundle(dir.filePath(QStringLiteral("Info.json")), dir.filePath(QStringLiteral("resources")));
    }();
    return bundle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Executor, clock, defaults and keychain are new for each input, so nothing stored by one run
    // reaches the next and a failing input can be replayed alone.
    rt::ManualExecutor executor;
    rt::ExecutorScope scope(executor);
    rt::FixedWallClock wallClock{Date{787000000}};
    NoNetwork transport;
    defaults::MemoryUserDefaults defaults;
    keychain::MemoryKeychain keychain;
    notify::MemoryNotifier notifier;
    push::NoPushProvider push;
    links::RecordingURLOpener opener;

    // Each stored value takes at most 65536 bytes of the input.
    const auto bytes = [&input] { return QByteArray::fromStdString(input.ConsumeRandomLengthString(1 << 16)); };
    // The leading flag decides whether a key exists at all, so missing entries are tried as well
    // as damaged ones.
    for (const QString& key : {AppStore::cartKey, AppStore::usualsKey, AppStore::ordersKey})
        if (input.ConsumeBool()) defaults.set(key, bytes());
    if (input.ConsumeBool()) {
        // Favourites are stored as a JSON value rather than raw bytes, so text that does not parse
        // leaves the key unset.
        if (const std::optional<json::Value> favourites = json::parse(bytes())) defaults.set(AppStore::favoritesKey, *favourites);
    }
    // The keychain takes strings: fromUtf8 puts replacement characters where the bytes are not
    // valid UTF-8.
    for (const QString& account : {AppStore::attemptAccount, AppStore::pendingAccount, AppStore::contactAccount})
        if (input.ConsumeBool()) keychain.put(SecureStore::serviceName, account, QString::fromUtf8(bytes()));

    {
        // The inner block destroys this store before the next one is built, so the second can
        // learn of the first only through the shared defaults and keychain.
        AppStore store(Platform{executor, wallClock, transport, defaults, keychain, notifier, push, opener,
                                unconfiguredBundle()});
        rt::runSync(executor, store.restoreIfNeeded());
        // What the restore kept saves and restores again to the same state.
        store.persistCart(store.cart);
    }
    AppStore again(Platform{executor, wallClock, transport, defaults, keychain, notifier, push, opener,
                            unconfiguredBundle()});
    // Reads back the cart just persisted, along with the other entries as the first store left
    // them.
    rt::runSync(executor, again.restoreIfNeeded());
    return 0;
}
