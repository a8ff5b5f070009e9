// Usage: keychain_probe <command>...   with commands
//   read SERVICE ACCOUNT | write SERVICE ACCOUNT VALUE | remove SERVICE ACCOUNT | lock
// Prints one line per command: "found:VALUE", "absent", "unavailable:KIND", "ok" or "failed:KIND".
// "lock" locks the default collection (locking never prompts; unlocking would).
#include <libsecret/secret.h>

#include "platform/keychain/libsecret_keychain.h"
#include "platform/runtime/run_sync.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

const char* kindName(keychain::Failure::Kind kind) {
    switch (kind) {
    case keychain::Failure::Kind::unreachable: return "unreachable";
    case keychain::Failure::Kind::locked: return "locked";
    case keychain::Failure::Kind::failed: return "failed";
    }
    return "?";
}

void print(const keychain::WriteResult& result) {
    if (result) std::printf("ok\n");
    else std::printf("failed:%s\n", kindName(result.error().kind));
}

bool lockDefaultCollection() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        return false;
    }
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    bool locked = false;
    if (collection) {
        GList* objects = g_list_append(nullptr, collection);
        locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error) > 0;
        g_list_free(objects);
        g_object_unref(collection);
    }
    g_clear_error(&error);
    g_object_unref(service);
    return locked;
}

}  // namespace

// The keychain answers on the event loop, so each command waits there.
template <class T>
T now(rt::Task<T> task) {
    return rt::runInEventLoop(std::move(task), std::chrono::seconds(20));
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    keychain::LibsecretKeychain keychain;
    auto arg = [&](int i) { return QString::fromUtf8(argv[i]); };
    for (int i = 1; i < argc;) {
        const char* command = argv[i];
        if (std::strcmp(command, "read") == 0 && i + 2 < argc) {
            const auto result = now(keychain.read(arg(i + 1), arg(i + 2)));
            if (result.isFound()) std::printf("found:%s\n", result.value().toUtf8().constData());
            else if (result.isAbsent()) std::printf("absent\n");
            else std::printf("unavailable:%s\n", kindName(result.failure().kind));
            i += 3;
        } else if (std::strcmp(command, "write") == 0 && i + 3 < argc) {
            print(now(keychain.write(arg(i + 1), arg(i + 2), arg(i + 3))));
            i += 4;
        } else if (std::strcmp(command, "remove") == 0 && i + 2 < argc) {
            print(now(keychain.remove(arg(i + 1), arg(i + 2))));
            i += 3;
        } else if (std::strcmp(command, "lock") == 0) {
            std::printf(lockDefaultCollection() ? "ok\n" : "failed:lock\n");
            i += 1;
        } else {
            std::fprintf(stderr, "keychain_probe: bad command at '%s'\n", command);
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
