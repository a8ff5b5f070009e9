// libsecret first: glib names struct members "signals", which Qt's headers may define as a macro.
#include <libsecret/secret.h>

#include "platform/keychain/libsecret_keychain.h"

#include <QByteArray>

#include <memory>
#include <utility>

namespace keychain {
namespace {

const SecretSchema* itemSchema() {
    static const SecretSchema schema = {
        "org.quenderhof.Deli.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GRef = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;

struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

// Owns the list and its items.
struct ItemList {
    GList* head = nullptr;
    explicit ItemList(GList* list) : head(list) {}
    ItemList(ItemList&& other) noexcept : head(std::exchange(other.head, nullptr)) {}
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    ItemList& operator=(ItemList&&) = delete;
    ~ItemList() { g_list_free_full(head, g_object_unref); }
};

// Out-parameter adapter: `call(&error.out)` then `error.take()`.
struct ErrorSlot {
    GError* out = nullptr;
    ErrorPtr take() { return ErrorPtr(std::exchange(out, nullptr)); }
    ~ErrorSlot() {
        if (out) g_error_free(out);
    }
};

bool meansUnreachable(const GError* error) {
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
            return true;
        default:
            return false;
        }
    }
    // Connecting to the bus itself failed (no socket, no address, no X11 to autolaunch with).
    return error->domain == G_IO_ERROR || error->domain == G_SPAWN_ERROR;
}

Failure failureFrom(const GError* error, Failure::Kind fallback = Failure::Kind::failed) {
    if (!error) return {fallback, QStringLiteral("the Secret Service gave no answer")};
    Failure::Kind kind = fallback;
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
        kind = Failure::Kind::locked;
    } else if (meansUnreachable(error)) {
        kind = Failure::Kind::unreachable;
    }
    return {kind, QString::fromUtf8(error->message)};
}

// The shared service connection with an open session; libsecret keeps one per process and reconnects after a
// disconnect.
std::expected<GRef<SecretService>, Failure> connectService() {
    ErrorSlot error;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error.out);
    if (!service) return std::unexpected(failureFrom(error.out, Failure::Kind::unreachable));
    return GRef<SecretService>(service);
}

Attributes attributesFor(const QString& service, const QString& account) {
    const QByteArray serviceUtf8 = service.toUtf8();
    const QByteArray accountUtf8 = account.toUtf8();
    // The table copies the strings.
    return Attributes(secret_attributes_build(itemSchema(), "service", serviceUtf8.constData(), "account",
                                              accountUtf8.constData(), nullptr));
}

bool anyLocked(GList* items) {
    for (GList* node = items; node; node = node->next) {
        if (secret_item_get_locked(SECRET_ITEM(node->data))) return true;
    }
    return false;
}

// Every item for the pair, in any collection. SECRET_SEARCH_UNLOCK is deliberately absent: it would pop up an
// unlock prompt. A locked match fails the whole lookup: it might be the current value, and we cannot tell.
std::expected<ItemList, Failure> unlockedItems(const QString& serviceName, const QString& account) {
    auto connection = connectService();
    if (!connection) return std::unexpected(connection.error());
    Attributes attributes = attributesFor(serviceName, account);
    ErrorSlot error;
    ItemList items(secret_service_search_sync(connection->get(), itemSchema(), attributes.get(), SECRET_SEARCH_ALL,
                                              nullptr, &error.out));
    if (error.out) return std::unexpected(failureFrom(error.out));
    if (anyLocked(items.head)) {
        return std::unexpected(Failure{Failure::Kind::locked, QStringLiteral("the keychain item is locked")});
    }
    return items;
}

}  // namespace

LibsecretKeychain::LibsecretKeychain(QString labelPrefix) : labelPrefix_(std::move(labelPrefix)) {}

ReadResult LibsecretKeychain::read(const QString& service, const QString& account) {
    auto items = unlockedItems(service, account);
    if (!items) return ReadResult::unavailable(items.error());
    if (!items->head) return ReadResult::absent();

    // Writes replace within one collection; should copies exist in several, the newest one counts.
    SecretItem* newest = nullptr;
    for (GList* node = items->head; node; node = node->next) {
        auto* item = SECRET_ITEM(node->data);
        if (!newest || secret_item_get_modified(item) > secret_item_get_modified(newest)) newest = item;
    }

    ErrorSlot error;
    if (!secret_item_load_secret_sync(newest, nullptr, &error.out)) {
        return ReadResult::unavailable(failureFrom(error.out));
    }
    ValuePtr secret(secret_item_get_secret(newest));
    if (!secret) return ReadResult::unavailable({Failure::Kind::failed, QStringLiteral("the item has no secret")});
    gsize length = 0;
    const gchar* bytes = secret_value_get(secret.get(), &length);
    return ReadResult::found(QString::fromUtf8(bytes, static_cast<qsizetype>(length)));
}

WriteResult LibsecretKeychain::write(const QString& service, const QString& account, const QString& value) {
    auto connection = connectService();
    if (!connection) return std::unexpected(connection.error());

    ErrorSlot error;
    GRef<SecretCollection> collection(secret_collection_for_alias_sync(
        connection->get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error.out));
    if (!collection) {
        if (error.out) return std::unexpected(failureFrom(error.out));
        return std::unexpected(Failure{Failure::Kind::failed, QStringLiteral("the keychain has no default collection")});
    }
    // Creating an item in a locked collection would ask the user to unlock it.
    if (secret_collection_get_locked(collection.get())) {
        return std::unexpected(Failure{Failure::Kind::locked, QStringLiteral("the keychain is locked")});
    }

    Attributes attributes = attributesFor(service, account);
    const QByteArray text = value.toUtf8();
    ValuePtr secret(secret_value_new(text.constData(), text.size(), "text/plain"));
    const QByteArray label = (labelPrefix_ + QStringLiteral(": ") + account).toUtf8();
    GRef<SecretItem> item(secret_item_create_sync(collection.get(), itemSchema(), attributes.get(), label.constData(),
                                                  secret.get(), SECRET_ITEM_CREATE_REPLACE, nullptr, &error.out));
    if (!item) return std::unexpected(failureFrom(error.out));
    return {};
}

WriteResult LibsecretKeychain::remove(const QString& service, const QString& account) {
    auto items = unlockedItems(service, account);
    if (!items) return std::unexpected(items.error());
    for (GList* node = items->head; node; node = node->next) {
        ErrorSlot error;
        if (!secret_item_delete_sync(SECRET_ITEM(node->data), nullptr, &error.out)) {
            return std::unexpected(failureFrom(error.out));
        }
    }
    return {};
}

}  // namespace keychain
