#include "platform/web/engine/engine_web_page.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include "platform/web/engine/trusted_page.h"

namespace web {

namespace {
// The engine's code for a navigation that was called off (turned down here, or replaced by another).
constexpr int kAborted = -3;
}  // namespace

EngineWebPage::EngineWebPage(QWebEngineProfile* profile, const QUrl& origin, QList<QSslCertificate> extraAuthorities)
    : view_(new QWebEngineView) {
    page_ = new TrustedPage(
        profile, [origin](const QUrl& url) { return decideNavigation(origin, url); }, std::move(extraAuthorities),
        view_);
    view_->setPage(page_);
    // The page's own links and keys are the menu: the engine's menu would offer saving, new windows and source.
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    QObject::connect(page_, &TrustedPage::openOutside, view_, [this](const QUrl& url) {
        // A first page that leads elsewhere leaves the sheet with nothing of its own to show.
        if (!shownAny_)
            change([](WebPageState& s) {
                s.loading = false;
                s.failure = LoadFailure::elsewhere;
            });
        if (onOpenOutside) onOpenOutside(url);
    });
    QObject::connect(page_, &QWebEnginePage::loadStarted, view_, [this] {
        change([](WebPageState& s) {
            s.loading = true;
            s.progress = 0;
            s.failure.reset();
        });
    });
    QObject::connect(page_, &QWebEnginePage::loadProgress, view_, [this](int percent) {
        change([percent](WebPageState& s) { s.progress = std::clamp(percent, 0, 100) / 100.0; });
    });
    QObject::connect(page_, &QWebEnginePage::loadingChanged, view_,
                     [this](const QWebEngineLoadingInfo& info) { loadingChanged(info); });
    QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool) {
        change([](WebPageState& s) { s.loading = false; });
    });
    QObject::connect(page_, &QWebEnginePage::urlChanged, view_, [this](const QUrl& url) {
        change([&url](WebPageState& s) { s.url = url; });
    });
    QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, view_,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         if (status == QWebEnginePage::NormalTerminationStatus) return;
                         change([](WebPageState& s) {
                             s.loading = false;
                             s.failure = LoadFailure::unreachable;
                         });
                     });
}

EngineWebPage::~EngineWebPage() {
    // Nothing reaches the sheet while the view goes.
    onStateChanged = nullptr;
    onOpenOutside = nullptr;
    delete view_;
}

QWidget* EngineWebPage::widget() { return view_; }

void EngineWebPage::load(const QUrl& url) {
    change([&url](WebPageState& s) {
        s.url = url;
        s.loading = true;
        s.progress = 0;
        s.failure.reset();
    });
    page_->follow(url);
}

void EngineWebPage::loadingChanged(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus: {
        // An error status the server answered with is a page that did not load, whatever it says.
        const bool httpError =
            info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400;
        if (httpError) change([](WebPageState& s) { s.failure = LoadFailure::unreachable; });
        else shownAny_ = true;
        break;
    }
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // Called off (turned down here, or replaced by a newer navigation): nothing failed.
        if (info.errorCode() == kAborted && info.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain) break;
        // The engine also reports a load that stopped before it heard how it ended, without any error; the page
        // then commits and shows as usual (seen when a page is loaded while a new window's page is turned down).
        if (info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain) break;
        change([&info](WebPageState& s) {
            s.failure = info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain ? LoadFailure::untrusted
                                                                                             : LoadFailure::unreachable;
        });
        break;
    default:
        break;
    }
}

template <class Change>
void EngineWebPage::change(Change&& f) {
    WebPageState next = state_;
    f(next);
    if (next == state_) return;
    state_ = std::move(next);
    if (onStateChanged) onStateChanged();
}

}  // namespace web
