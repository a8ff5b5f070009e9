// libsecret first: glib names struct members "signals", which Qt's headers may define as a macro.
#include <libsecret/secret.h>

#include "platform/keychain/libsecret_keychain.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <utility>

#include "platform/runtime/completion.h"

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

// Out-parameter adapter: `finish(..., &error.out)`.
struct ErrorSlot {
    GError* out = nullptr;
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

// Qt's event loop turns GLib's default main context, where libsecret's answers arrive, unless Qt was started
// without GLib (QT_NO_GLIB): then a timer turns it while any call waits, so no answer is ever stranded.
class GLibTurns {
public:
    static void callStarted() {
        if (++waiting_ == 1 && !qtTurnsGLib()) timer()->start();
    }
    static void callAnswered() {
        if (--waiting_ == 0 && timer_) timer_->stop();
    }

private:
    static bool qtTurnsGLib() {
        const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
    }
    static QTimer* timer() {
        if (!timer_) {
            // Goes with the application object.
            timer_ = new QTimer(QCoreApplication::instance());
            timer_->setInterval(5);
            QObject::connect(timer_, &QTimer::timeout, [] {
                while (g_main_context_iteration(nullptr, FALSE)) {
                }
            });
        }
        return timer_;
    }
    static inline int waiting_ = 0;
    static inline QTimer* timer_ = nullptr;
};

// A finished libsecret call, kept until its _finish function has read it.
using Answer = GRef<GAsyncResult>;

void deliver(GObject*, GAsyncResult* result, gpointer pending) {
    const std::unique_ptr<rt::Completion<Answer>> completion(static_cast<rt::Completion<Answer>*>(pending));
    GLibTurns::callAnswered();
    completion->resolve(Answer(G_ASYNC_RESULT(g_object_ref(result))));
}

// Starts a libsecret call with `start(callback, data)` and waits for its answer. An awaiting task that goes away
// first leaves the call to finish on its own. Callers name `start` before the co_await: g++ 12 mishandles a
// temporary passed to a coroutine inside one.
template <class Start>
rt::Task<Answer> answerOf(Start start) {
    rt::Completion<Answer> answered;
    GLibTurns::callStarted();
    start(&deliver, new rt::Completion<Answer>(answered));
    co_return co_await answered;
}

// The shared service connection with an open session; libsecret keeps one per process and reconnects after a
// disconnect.
rt::Task<std::expected<GRef<SecretService>, Failure>> connectService() {
    const auto connect = [](GAsyncReadyCallback done, gpointer data) {
        secret_service_get(SECRET_SERVICE_OPEN_SESSION, nullptr, done, data);
    };
    const Answer answer = co_await answerOf(connect);
    ErrorSlot error;
    SecretService* service = secret_service_get_finish(answer.get(), &error.out);
    if (!service) co_return std::unexpected(failureFrom(error.out, Failure::Kind::unreachable));
    co_return GRef<SecretService>(service);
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
rt::Task<std::expected<ItemList, Failure>> unlockedItems(SecretService* connection, QString service, QString account,
                                                         bool withSecrets) {
    const Attributes attributes = attributesFor(service, account);
    const auto flags =
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | (withSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0));
    const auto search = [&](GAsyncReadyCallback done, gpointer data) {
        secret_service_search(connection, itemSchema(), attributes.get(), flags, nullptr, done, data);
    };
    const Answer answer = co_await answerOf(search);
    ErrorSlot error;
    ItemList items(secret_service_search_finish(connection, answer.get(), &error.out));
    if (error.out) co_return std::unexpected(failureFrom(error.out));
    if (anyLocked(items.head)) {
        co_return std::unexpected(Failure{Failure::Kind::locked, QStringLiteral("the keychain item is locked")});
    }
    co_return items;
}

}  // namespace

LibsecretKeychain::LibsecretKeychain(QString labelPrefix) : labelPrefix_(std::move(labelPrefix)) {}

rt::Task<ReadResult> LibsecretKeychain::read(QString service, QString account) {
    const auto connection = co_await connectService();
    if (!connection) co_return ReadResult::unavailable(connection.error());
    const auto items = co_await unlockedItems(connection->get(), service, account, true);
    if (!items) co_return ReadResult::unavailable(items.error());
    if (!items->head) co_return ReadResult::absent();

    // Writes replace within one collection; should copies exist in several, the newest one counts.
    SecretItem* newest = nullptr;
    for (GList* node = items->head; node; node = node->next) {
        auto* item = SECRET_ITEM(node->data);
        if (!newest || secret_item_get_modified(item) > secret_item_get_modified(newest)) newest = item;
    }
    const ValuePtr secret(secret_item_get_secret(newest));
    if (!secret) co_return ReadResult::unavailable({Failure::Kind::failed, QStringLiteral("the item has no secret")});
    gsize length = 0;
    const gchar* bytes = secret_value_get(secret.get(), &length);
    co_return ReadResult::found(QString::fromUtf8(bytes, static_cast<qsizetype>(length)));
}

rt::Task<WriteResult> LibsecretKeychain::write(QString service, QString account, QString value) {
    const auto connection = co_await connectService();
    if (!connection) co_return std::unexpected(connection.error());

    const auto findCollection = [&](GAsyncReadyCallback done, gpointer data) {
        secret_collection_for_alias(connection->get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr,
                                    done, data);
    };
    const Answer found = co_await answerOf(findCollection);
    ErrorSlot error;
    const GRef<SecretCollection> collection(secret_collection_for_alias_finish(found.get(), &error.out));
    if (!collection) {
        if (error.out) co_return std::unexpected(failureFrom(error.out));
        co_return std::unexpected(
            Failure{Failure::Kind::failed, QStringLiteral("the keychain has no default collection")});
    }
    // Creating an item in a locked collection would ask the user to unlock it.
    if (secret_collection_get_locked(collection.get())) {
        co_return std::unexpected(Failure{Failure::Kind::locked, QStringLiteral("the keychain is locked")});
    }

    const Attributes attributes = attributesFor(service, account);
    const QByteArray text = value.toUtf8();
    const ValuePtr secret(secret_value_new(text.constData(), text.size(), "text/plain"));
    const QByteArray label = (labelPrefix_ + QStringLiteral(": ") + account).toUtf8();
    const auto create = [&](GAsyncReadyCallback done, gpointer data) {
        secret_item_create(collection.get(), itemSchema(), attributes.get(), label.constData(), secret.get(),
                           SECRET_ITEM_CREATE_REPLACE, nullptr, done, data);
    };
    const Answer created = co_await answerOf(create);
    const GRef<SecretItem> item(secret_item_create_finish(created.get(), &error.out));
    if (!item) co_return std::unexpected(failureFrom(error.out));
    co_return WriteResult{};
}

rt::Task<WriteResult> LibsecretKeychain::remove(QString service, QString account) {
    const auto connection = co_await connectService();
    if (!connection) co_return std::unexpected(connection.error());
    const auto items = co_await unlockedItems(connection->get(), service, account, false);
    if (!items) co_return std::unexpected(items.error());
    for (GList* node = items->head; node; node = node->next) {
        SecretItem* item = SECRET_ITEM(node->data);
            const auto deleteItem = [item](GAsyncReadyCallback done, gpointer data) {
            secret_item_delete(item, nullptr, done, data);
        };
        const Answer deleted = co_await answerOf(deleteItem);
        ErrorSlot error;
        if (!secret_item_delete_finish(item, deleted.get(), &error.out))
            co_return std::unexpected(failureFrom(error.out));
    }
    co_return WriteResult{};
}

}  // namespace keychain
