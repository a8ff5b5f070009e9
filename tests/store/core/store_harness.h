/*
 * Builds an AppStore on in-memory platform parts, so that a test decides what the network answers,
 * what is stored and what time it is. The JSON builders make response bodies, FakeDeli serves them
 * to the transport by route, and StoreHarness owns the parts together with the store that uses
 * them. A test scripts its answers first, then drives store tasks through run, settle or start,
 * and finally looks at the recorded requests and the stored values. The record builders at the end
 * supply bags, orders and checkouts to arrange or compare.
 */
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <deque>
#include <map>
#include <memory>
#include <ostream>

#include "platform/bundle/bundle.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/json/parse.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/test_push_provider.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task.h"
#include "platform/runtime/wall_clock.h"
#include "storage/secure_store.h"
#include "store/app_store.h"
#include "support/fake_transport.h"

// These overloads stay outside the namespace below because GoogleTest finds PrintTo by
// argument-dependent lookup, which searches the namespace of the printed type.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Records print in their stored JSON form.
inline void PrintTo(const CartLine& v, std::ostream* os) { *os << encodeStoredRecord(v).toStdString(); }
inline void PrintTo(const CheckoutAttempt& v, std::ostream* os) { *os << encodeStoredRecord(v).toStdString(); }
inline void PrintTo(const PendingCheckout& v, std::ostream* os) { *os << encodeStoredRecord(v).toStdString(); }
inline void PrintTo(const OrderRecord& v, std::ostream* os) { *os << encodeStoredRecord(v).toStdString(); }
inline void PrintTo(const CustomerContact& v, std::ostream* os) { *os << encodeStoredRecord(v).toStdString(); }

namespace storetest {

inline const QString orderA = QStringLiteral("QD-0123456789ABCDEF0123");
inline const QString orderB = QStringLiteral("QD-11111111111111111111");
inline const QString orderC = QStringLiteral("QD-22222222222222222222");
inline const QString paymentPage = QStringLiteral("https://pay.example.com/session/abc");

// Pads the number to 20 decimal digits, the length of the fixed ids above: orderID(7) is
// "QD-00000000000000000007".
inline QString orderID(int n) { return QStringLiteral("QD-%1").arg(n, 20, 10, QChar(u'0')); }

inline net::TransportResult ok(const QString& body) { return net::HTTPResponse{200, body.toUtf8(), {}}; }
// A refusal by the service is still a success for the transport: the result holds a response, and
// only its status and body tell of the error. The texts go into the JSON unescaped, so they must
// hold no quotes or backslashes.
inline net::TransportResult serviceError(const QString& code, const QString& message, int status = 409) {
    return net::HTTPResponse{
        status, QStringLiteral(R"({"error":{"code":"%1","message":"%2"}})").arg(code, message).toUtf8(), {}};
}
// Here there is no response at all: the result holds the error side, unlike serviceError.
inline net::TransportResult unreachable() {
    return std::unexpected(net::TransportError{net::TransportError::Kind::unreachable, {}});
}
inline net::TransportResult timedOut() {
    return std::unexpected(net::TransportError{net::TransportError::Kind::timedOut, {}});
}

// The flag is pasted without quotes so that it parses as a JSON boolean, while the revision is a
// string.
inline QString configJSON(const QString& revision, bool checkoutEnabled = true) {
    return QStringLiteral(R"({"checkout_enabled":%1,"menu_revision":"%2"})")
        .arg(checkoutEnabled ? u"true" : u"false", revision);
}

// Label and cents come from the same number and so agree: 1200 gives "$12.00" and 1200. The id
// also ends up in the name, as in "Item club".
inline QString menuItemJSON(const QString& id, int priceCents, bool soldOut = false) {
    return QStringLiteral(R"({"id":"%1","name":"Item %1","category":"Sandwiches","description":"","popular":false,)"
                          R"("vegetarian":false,"price_label":"$%2","sold_out":%3,"base_price_cents":%4})")
        .arg(id, QString::number(priceCents / 100.0, 'f', 2), soldOut ? u"true" : u"false", QString::number(priceCents));
}

// The defaults describe a deli that is open and takes orders, with one item on the menu, so a test
// changes just the fields it is about.
struct MenuAnswer {
    // Without a value the member is left out of the JSON altogether, not sent as null; nextOpen
    // works the same way.
    std::optional<QString> revision = QStringLiteral("r1");
    bool accepting = true;
    bool checkoutEnabled = true;
    bool openNow = true;
    std::optional<QString> nextOpen;
    int prepMinutes = 15;
    // Each entry is a finished JSON object, as menuItemJSON returns it.
    QStringList items{menuItemJSON(QStringLiteral("club"), 1200)};
};

inline QString menuJSON(const MenuAnswer& m) {
    // The optional next_open brings its own leading comma, since it comes last in the object; when
    // it is absent, an empty string fills its place and the JSON stays valid.
    QString ordering = QStringLiteral(R"({"accepting_orders":%1,"checkout_enabled":%2,"open_now":%3,"prep_minutes":%4%5})")
                           .arg(m.accepting ? u"true" : u"false", m.checkoutEnabled ? u"true" : u"false",
                                m.openNow ? u"true" : u"false", QString::number(m.prepMinutes),
                                m.nextOpen ? QStringLiteral(R"(,"next_open":"%1")").arg(*m.nextOpen) : QString());
    // The revision comes first in the object, so its comma trails instead.
    QString revision = m.revision ? QStringLiteral(R"("revision":"%1",)").arg(*m.revision) : QString();
    // All parts go through one arg call, which replaces the markers in a single pass, so a percent
    // sign inside an item is not taken for a marker. An empty item list gives "items":[].
    return QStringLiteral(R"({%1"ordering":%2,"items":[%3]})").arg(revision, ordering, m.items.join(u','));
}

inline QString siteJSON(const QString& revision, const QString& accent = QStringLiteral("#112233")) {
    return QStringLiteral(R"({"revision":"%1","content":{"site":{"name":"Deli"},"theme":{"accent":"%2"}}})")
        .arg(revision, accent);
}

// The total is computed, so the three amounts always add up: the defaults give 1200 + 100 = 1300.
inline QString quoteJSON(const QString& quoteID = QStringLiteral("Q-1"), int subtotal = 1200, int tax = 100,
                         int prep = 15) {
    return QStringLiteral(R"({"quote_id":"%1","subtotal_cents":%2,"tax_cents":%3,"total_cents":%4,)"
                          R"("prep_minutes":%5,"currency":"usd","pickup":{"promised_at":"2026-12-17T18:30:00Z"}})")
        .arg(quoteID, QString::number(subtotal), QString::number(tax), QString::number(subtotal + tax),
             QString::number(prep));
}

// The lookup token follows from the id, so a test can predict it: orderA gets "token-" followed by
// orderA. Passing no url drops the page and its expiry together.
inline QString checkoutJSON(const QString& id, const QString& payment = QStringLiteral("pending"),
                            const QString& status = QStringLiteral("pending_payment"),
                            std::optional<QString> url = paymentPage) {
    return QStringLiteral(R"({"order_id":"%1","lookup_token":"token-%1","payment_status":"%2","status":"%3"%4})")
        .arg(id, payment, status,
             url ? QStringLiteral(R"(,"checkout_url":"%1","checkout_expires_at":"2026-12-17T19:00:00Z")").arg(*url)
                 : QString());
}

// The amounts are fixed at 1200 + 100 = 1300, the subtotal and total that order and pending also
// use. Unlike checkoutJSON, this leaves the payment page out unless one is given.
inline QString orderJSON(const QString& id, const QString& status, const QString& payment,
                         std::optional<QString> url = std::nullopt, int promisedMinutes = 12) {
    return QStringLiteral(R"({"order":{"id":"%1","status":"%2","payment_status":"%3","subtotal_cents":1200,)"
                          R"("tax_cents":100,"total_cents":1300,"refunded_cents":0,"promised_minutes":%4,)"
                          R"("pickup_name":"Ada"%5}})")
        .arg(id, status, payment, QString::number(promisedMinutes),
             url ? QStringLiteral(R"(,"checkout_url":"%1")").arg(*url) : QString());
}

// The service's readiness and the state of the push channel are set separately, so a test can have
// them disagree. Email and SMS stay off.
inline QString notificationJSON(bool pushReady, const QString& push = QStringLiteral("enabled")) {
    return QStringLiteral(R"({"email_ready":false,"sms_ready":false,"push_ready":%1,)"
                          R"("channels":{"email":"disabled","sms":"disabled","push":"%2"}})")
        .arg(pushReady ? u"true" : u"false", push);
}

inline QString pickupJSON(const QStringList& slots) {
    return QStringLiteral(R"({"mode":"suggest","timezone":"America/Chicago","external_workload_visible":false,)"
                          R"("slots":[%1],"generated_at":"2026-12-17T15:00:00Z"})")
        .arg(slots.join(u','));
}

// Only the promised time and the availability vary; slots built here share one start time, so tell
// them apart by promised_at.
inline QString slotJSON(const QString& promisedAt, bool available) {
    return QStringLiteral(R"({"starts_at":"2026-12-17T17:00:00Z","promised_at":"%1","available":%2,)"
                          R"("remaining_units":4,"estimate_minutes":15,"source":"kitchen"})")
        .arg(promisedAt, available ? u"true" : u"false");
}

// The ordering service as the store sees it: answers by route ("GET config", "PUT orders/<id>/notifications"),
// a one-off script per route first, then that route's standing answer, else an unreachable network.
class FakeDeli {
public:
    // The handler captures this, so the object must stay alive and at the same address for as long
    // as the transport may be asked.
    explicit FakeDeli(testsupport::FakeTransport& transport) : transport_(transport) {
        transport.setHandler([this](const net::HTTPRequest& request) { return answer(request); });
    }
    static QString route(const net::HTTPRequest& request) {
        QString path = request.url.path();
        const qsizetype api = path.indexOf(u"/api/");
        path = api >= 0 ? path.mid(api + 5) : path;
        return QString::fromLatin1(request.method) + u' ' + path;
    }
    // A second call for the same route replaces the standing answer, while once adds to the end of
    // a queue. After once(r, A) and on(r, B), the route answers A, then B from there on.
    void on(const QString& route, net::TransportResult result) { standing_[route] = std::move(result); }
    void once(const QString& route, net::TransportResult result) { script_[route].push_back(std::move(result)); }
    // An empty route selects all requests. The result is a copy, so later traffic does not change
    // it.
    QList<net::HTTPRequest> requests(const QString& route = {}) const {
        QList<net::HTTPRequest> out;
        for (const net::HTTPRequest& request : transport_.requests())
            if (route.isEmpty() || FakeDeli::route(request) == route) out.append(request);
        return out;
    }
    int count(const QString& route = {}) const { return int(requests(route).size()); }
    QStringList routes() const {
        QStringList out;
        for (const net::HTTPRequest& request : transport_.requests()) out.append(route(request));
        return out;
    }

private:
    net::TransportResult answer(const net::HTTPRequest& request) {
        const QString key = route(request);
        // Looks the route up with find, so that asking for an unknown route adds no entry. A
        // used-up queue stays in the map, which is why it is also tested for being empty.
        if (auto it = script_.find(key); it != script_.end() && !it->second.empty()) {
            // The answer has to be copied out before pop_front destroys the element it came from.
            net::TransportResult result = it->second.front();
            it->second.pop_front();
            return result;
        }
        if (auto it = standing_.find(key); it != standing_.end()) return it->second;
        return unreachable();
    }

    testsupport::FakeTransport& transport_;
    std::map<QString, net::TransportResult> standing_;
    std::map<QString, std::deque<net::TransportResult>> script_;
};

// The in-memory keychain, noting every account read and refusing writes to chosen accounts only (a keychain that takes the lookup token but not
// the pending checkout right after it).
class RefusingKeychain final : public keychain::Keychain {
public:
    // Holds the inner keychain by reference, so that one must outlive this object.
    explicit RefusingKeychain(keychain::MemoryKeychain& inner) : inner_(inner) {}
    // This is a plain function, not a coroutine, so the account is noted at the moment of the
    // call, even if the returned task has not run yet. The note comes before the account is moved
    // away.
    rt::Task<keychain::ReadResult> read(QString service, QString account) override {
        readAccounts.append(account);
        return inner_.read(std::move(service), std::move(account));
    }
    rt::Task<keychain::WriteResult> write(QString service, QString account, QString value) override {
        // A refused write never gets to the inner keychain, so an older value under that account
        // survives. Removals are passed on even for refused accounts.
        if (refused.contains(account)) return refuse();
        return inner_.write(std::move(service), std::move(account), std::move(value));
    }
    rt::Task<keychain::WriteResult> remove(QString service, QString account) override {
        return inner_.remove(std::move(service), std::move(account));
    }
    // Looked up anew at each write, so a test can start or stop refusing midway.
    QSet<QString> refused;
    QStringList readAccounts;  // every account read, in order

private:
    // A coroutine of its own, so that the failure arrives through a task as a real one would;
    // write returns ready-made tasks and so cannot use co_return itself.
    static rt::Task<keychain::WriteResult> refuse() {
        co_return std::unexpected(keychain::Failure{keychain::Failure::Kind::failed, {}});
    }
    keychain::MemoryKeychain& inner_;
};

// A store on in-memory platform parts and virtual time, configured for "https://deli.test/api".
class StoreHarness {
public:
    // Without configuration the info file is an empty object, which leaves both base URLs unset.
    explicit StoreHarness(bool configured = true) {
        QDir(dir.path()).mkpath(QStringLiteral("resources"));
        QFile info(dir.filePath(QStringLiteral("Info.json")));
        if (info.open(QIODevice::WriteOnly)) {
            info.write(configured ? R"({"OrderingAPIBaseURL":"https://deli.test","PublicWebBaseURL":"https://www.quenderhofsdeli.com"})"
                                  : "{}");
        }
        // Closing flushes the text to disk, which must happen before the bundle is created from
        // the file.
        info.close();
        bundle = std::make_unique<bundle::Bundle>(dir.filePath(QStringLiteral("Info.json")),
                                                  dir.filePath(QStringLiteral("resources")));
    }
    // The store goes first, while the parts it was built on are still alive.
    ~StoreHarness() { store.reset(); }

    // Calling this again acts as a cold start, since the new store gets the same defaults and
    // keychain. The new store is built before the assignment destroys the old one, and references
    // to the old one are then dangling.
    AppStore& make() {
        store = std::make_unique<AppStore>(
            Platform{executor, wallClock, transport, defaults, refusingKeychain, notifier, push, opener, *bundle});
        return *store;
    }
    // The store is built on first use, so values put into the defaults or the keychain before that
    // are there when it starts.
    AppStore& s() { return store ? *store : make(); }

    template <class T>
    T run(rt::Task<T> task) {
        return rt::runSync(executor, std::move(task));
    }
    // The end of a keychain operation the store started, once the executor has run it.
    template <class T>
    T settle(rt::Completion<T> completion) {
        // The completion is a parameter rather than a capture, so it lives in the coroutine's own
        // frame. The wrapper makes it a task, the form that run accepts.
        return run([](rt::Completion<T> c) -> rt::Task<T> { co_return co_await c; }(std::move(completion)));
    }
    // Returns once the executor has nothing left to run, which may be before the task ends; that
    // lets a test look at the store midway through an operation.
    rt::TaskHandle start(rt::Task<void> task) {
        rt::TaskHandle handle = rt::spawn(executor, std::move(task));
        executor.runUntilIdle();
        return handle;
    }

    // A missing account and an empty value both read as empty here; hasSecure tells them apart.
    QString secure(const QString& account) {
        return keychain.value(SecureStore::serviceName, account).value_or(QString());
    }
    bool hasSecure(const QString& account) const { return keychain.contains(SecureStore::serviceName, account); }
    // Goes straight to the inner keychain, so it works for refused accounts and leaves
    // readAccounts alone.
    void putSecure(const QString& account, const QString& value) { keychain.put(SecureStore::serviceName, account, value); }

    // The order of these members matters, as they are constructed from top to bottom: the executor
    // before its scope and the push provider, the transport before FakeDeli, the keychain before
    // its refusing wrapper.
    QTemporaryDir dir;
    rt::ManualExecutor executor;
    rt::ExecutorScope scope{executor};
    rt::FixedWallClock wallClock{Date{787000000}};
    testsupport::FakeTransport transport;
    FakeDeli service{transport};
    defaults::MemoryUserDefaults defaults;
    keychain::MemoryKeychain keychain;
    RefusingKeychain refusingKeychain{keychain};
    notify::MemoryNotifier notifier;
    push::TestPushProvider push{executor};
    links::RecordingURLOpener opener;
    std::unique_ptr<bundle::Bundle> bundle;
    std::unique_ptr<AppStore> store;
};

// Each call draws a new id, so two lines with equal arguments still differ; use fixedLine where
// records are compared.
inline CartLine line(const QString& item = QStringLiteral("club"), std::int64_t quantity = 1,
                     std::int64_t unitPrice = 1200, QStringList optionIDs = {}) {
    CartLine l;
    l.id = QUuid::createUuid();
    l.menuItemID = item;
    l.name = QStringLiteral("Item ") + item;
    l.unitPriceCents = unitPrice;
    l.quantity = quantity;
    l.optionIDs = std::move(optionIDs);
    return l;
}

inline MenuItem item(const QString& id, std::int64_t price = 1200) {
    MenuItem m;
    m.id = id;
    m.name = QStringLiteral("Item ") + id;
    m.category = QStringLiteral("Sandwiches");
    m.priceCents = price;
    m.priceDisplay = QStringLiteral("$12.00");
    return m;
}

inline OrderRecord order(const QString& id, OrderStatus status = OrderStatus::received,
                         PaymentStatus payment = PaymentStatus::paid) {
    OrderRecord r;
    r.id = id;
    // Works on a copy because remove changes the string in place; orderA becomes
    // "0123456789ABCDEF0123".
    r.displayNumber = QString(id).remove(QStringLiteral("QD-"));
    r.status = status;
    r.paymentStatus = payment;
    r.items = {line()};
    r.subtotalCents = 1200;
    r.totalCents = 1300;
    r.pickupEstimate = QStringLiteral("15 min");
    return r;
}

// Lines of a fixed identity, for records compared after a round trip.
inline CartLine fixedLine() {
    CartLine l = line();
    l.id = QUuid(QStringLiteral("{5B0C4D1E-2222-4333-8444-555566667777}"));
    return l;
}

inline PendingCheckout pending(const QString& id, std::optional<QString> url = paymentPage) {
    PendingCheckout p;
    p.orderID = id;
    // Without a url the field stays unset, which stands for a checkout whose payment page is not
    // known.
    if (url) p.checkoutURL = QUrl(*url);
    p.idempotencyKey = QStringLiteral("6F1C2D3E-0000-4000-8000-000000000001");
    p.items = {fixedLine()};
    p.subtotalCents = 1200;
    p.totalCents = 1300;
    p.prepMinutes = 15;
    p.pickupName = QStringLiteral("Ada");
    // Lies 1000 before the harness clock's 787000000, so the record is in the past for the store.
    p.createdAt = Date{786999000};
    return p;
}

// The quote id and the key differ from the defaults of quoteJSON and pending, so a test can tell a
// reused attempt from a fresh one.
inline CheckoutAttempt attempt(const QString& key = QStringLiteral("6F1C2D3E-0000-4000-8000-0000000000AA")) {
    CheckoutAttempt a;
    a.quoteID = QStringLiteral("Q-OLD");
    a.idempotencyKey = key;
    a.items = {fixedLine()};
    a.subtotalCents = 1200;
    a.totalCents = 1300;
    a.prepMinutes = 15;
    a.pickupName = QStringLiteral("Ada");
    a.createdAt = Date{786999500};
    return a;
}

inline QString recordText(const auto& record) { return QString::fromUtf8(encodeStoredRecord(record)); }

// A body that does not parse gives a default value instead of stopping the test, so the failure
// shows up in the checks on its members.
inline json::Value body(const net::HTTPRequest& request) { return json::parse(request.body).value_or(json::Value()); }

}  // namespace storetest
