#include "store/app_store.h"
#include "app_harness.h"
#include "storage/secure_store.h"

#include "model/stored_list.h"
#include "platform/json/value.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace apptest {

namespace {

bundle::Bundle makeBundle(bool configured) {
    json::Value info = json::Value::object();
    if (configured) info["OrderingAPIBaseURL"] = QString::fromUtf16(kServiceBase).toStdString();
    return bundle::Bundle::withInfo(std::move(info), QStringLiteral(QD_RESOURCES_DIR));
}

}  // namespace

TestPlatformParts::TestPlatformParts(rt::Executor& executor_, bool configured)
    : executor(executor_), push(executor_), bundle(makeBundle(configured)) {}

Platform TestPlatformParts::platform() {
    return Platform{executor, wallClock, transport, defaults, keychain, notifier, push, urlOpener, bundle};
}

QStringList requestPaths(const testsupport::FakeTransport& transport) {
    const QString base = QString::fromUtf16(kServiceBase) + QLatin1Char('/');
    QStringList paths;
    for (const net::HTTPRequest& request : transport.requests()) {
        QString url = request.url.toString(QUrl::RemoveQuery);
        paths.append(url.startsWith(base) ? url.mid(base.size()) : url);
    }
    return paths;
}

int requestCount(const testsupport::FakeTransport& transport, const QString& path) {
    return static_cast<int>(requestPaths(transport).count(path));
}

void storeKeptOrders(TestPlatformParts& parts, const QStringList& ids, OrderStatus status) {
    QList<OrderRecord> orders;
    int number = 100;
    for (const QString& id : ids) {
        OrderRecord order;
        order.id = id;
        order.displayNumber = QString::number(++number);
        order.status = status;
        order.subtotalCents = order.totalCents = 1195;
        orders.append(order);
        parts.keychain.put(SecureStore::serviceName, id, QStringLiteral("lookup-") + id);
    }
    parts.defaults.set(AppStore::ordersKey, encodeStoredList(orders));
}

void fillBag(QuenderhofsAppApp& app, int count) {
    CartLine line;
    line.id = QUuid::createUuid();
    line.menuItemID = QStringLiteral("italian-beef-a3od");
    line.name = QStringLiteral("Italian Beef");
    line.unitPriceCents = 1195;
    line.quantity = count;
    line.pricingResolved = true;
    arrange(app.store().cart, QList<CartLine>{line});
}

AppHarness::AppHarness(bool configured, ScenePhase initialPhase) {
    host_ = std::make_unique<ui::TestHost>([content = content_] { return *content ? (*content)() : ui::Empty(); });
    parts_ = std::make_unique<TestPlatformParts>(host_->executor(), configured);
    app_ = std::make_unique<QuenderhofsAppApp>(parts_->platform(), initialPhase);
    app_->launch();
}

AppHarness::~AppHarness() {
    closeWindow();
    host_.reset();  // its executor destroys what is still suspended while the store exists
}

void AppHarness::showWindow() {
    *content_ = [app = app_.get()] { return app->windowContent(); };
    host_->tree().setNeedsRebuild();
    host_->settle();
}

void AppHarness::closeWindow() {
    if (!host_) return;
    *content_ = nullptr;
    host_->tree().setNeedsRebuild();
    host_->settle();
}

}  // namespace apptest
