#include "design/web/in_app_browser_view.h"

#include <QTimer>
#include <chrono>

#include "design/web/first_party_web_sheet.h"
#include "design/web/in_app_browser.h"
#include "ui/controls.h"
#include "ui/views.h"

namespace {

constexpr double kBarHeight = 52;
constexpr double kProgressHeight = 3;
// Room the host text leaves for the Close button on either side, so it stays centred on the bar.
constexpr double kHostInset = 88;
// Long enough for the sheet to have risen (and painted) before the engine's first load.
constexpr std::chrono::milliseconds kEngineLoadDelay{350};

ui::FrameLimits filling() {
    ui::FrameLimits fill;
    fill.maxWidth = ui::infinity;
    fill.maxHeight = ui::infinity;
    fill.alignment = ui::Alignment::topLeading();
    return fill;
}

}  // namespace

InAppBrowserView::InAppBrowserView(FirstPartyWebDestination destination) : destination_(std::move(destination)) {
    web::WebPageState initial;
    initial.url = destination_.url;
    initial.loading = true;
    pageState = initial;
}

// The page goes first, and tells nobody as it goes.
InAppBrowserView::~InAppBrowserView() { page_.reset(); }

ui::View InAppBrowserView::body() {
    return ui::VStack(ui::HAlign::leading, 0, {bar(), content()}).onAppear([this] { openPage(); });
}

// ---- The bar ----

ui::View InAppBrowserView::bar() const {
    return ui::ZStack({hostText().padding(ui::Edges::horizontal, kHostInset),
                       ui::HStack(ui::VAlign::center, 8, {closeButton(), ui::Spacer()})})
        .padding(ui::Edges::horizontal, 16)
        .frame(std::nullopt, kBarHeight)
        .overlay(progressLine(), ui::Alignment::bottom())
        .background(ui::ColorView(FirstPartyWebSheet::barTint).ignoresSafeArea(ui::Edges::top));
}

ui::View InAppBrowserView::closeButton() const {
    const ui::DismissAction close = dismiss();
    return ui::Button(ui::Text(closeTitle).font(ui::Font::body().bold()), [close] { close(); })
        .tint(FirstPartyWebSheet::controlTint);
}

// The site the page is on, as the system's browser sheet shows it: never the destination's title.
ui::View InAppBrowserView::hostText() const {
    return ui::Text(currentURL().host())
        .font(ui::Font::footnote().weight(ui::FontWeight::semibold))
        .foreground(FirstPartyWebSheet::controlTint)
        .lineLimit(1)
        .truncationMode(ui::TruncationMode::middle);
}

ui::View InAppBrowserView::progressLine() const {
    const web::WebPageState& state = pageState.get();
    if (!state.loading || state.failure || unavailable.get()) return ui::View();
    return ui::ProgressView(state.progress)
        .tint(FirstPartyWebSheet::controlTint)
        .frame(std::nullopt, kProgressHeight)
        .accessibilityLabel(QStringLiteral("Loading"));
}

// ---- Below the bar ----

ui::View InAppBrowserView::content() const {
    if (unavailable.get()) return notice(unavailableSentence, false);
    if (const auto failure = pageState->failure)
        return notice(failureSentence(*failure), *failure == web::LoadFailure::unreachable);
    return ui::PlatformView([page = std::weak_ptr<web::WebPage>(page_)] {
        const auto shown = page.lock();
        return shown ? shown->widget() : nullptr;
    });
}

ui::View InAppBrowserView::notice(const QString& sentence, bool offersRetry) const {
    ui::View retry =
        offersRetry ? ui::Button(ui::Text(tryAgainTitle).font(ui::Font::headline()), [this] { tryAgain(); }) : ui::View();
    return ui::VStack(ui::HAlign::leading, 16,
                      {
                          ui::Text(sentence).font(ui::Font::body().weight(ui::FontWeight::semibold)).fixedSize(false, true),
                          ui::HStack(ui::VAlign::center, 20,
                                     {retry, ui::Button(ui::Text(openInBrowserTitle).font(ui::Font::headline()),
                                                        [this] { openInBrowser(); })})
                              .tint(FirstPartyWebSheet::controlTint),
                      })
        .padding(20)
        .frame(filling());
}

QString InAppBrowserView::failureSentence(web::LoadFailure failure) const {
    switch (failure) {
    case web::LoadFailure::unreachable: return unreachableSentence;
    case web::LoadFailure::untrusted: return untrustedSentence;
    case web::LoadFailure::elsewhere: return elsewhereSentence;
    }
    return unreachableSentence;
}

// ---- Actions ----

void InAppBrowserView::openPage() {
    if (page_ || unavailable.get() || engineWait_) return;
    const InAppBrowser* browser = environment().object<InAppBrowser>();
    if (browser && !browser->isLoaded()) {
        // Loading the engine holds the window for a moment: the sheet shows first, with its bar and progress.
        engineWait_ = std::make_unique<QObject>();
        QTimer::singleShot(kEngineLoadDelay, engineWait_.get(), [this] { makePage(); });
        return;
    }
    makePage();
}

void InAppBrowserView::makePage() {
    engineWait_.reset();
    const InAppBrowser* browser = environment().object<InAppBrowser>();
    page_ = browser ? browser->makePage(destination_.url) : nullptr;
    if (!page_) {
        unavailable = true;
        return;
    }
    page_->onStateChanged = [this] { pageState = page_->state(); };
    page_->onOpenOutside = [this](const QUrl& url) { openOutside(url); };
    page_->load(destination_.url);
}

void InAppBrowserView::openInBrowser() const { openOutside(currentURL()); }

void InAppBrowserView::tryAgain() const {
    if (page_) page_->load(currentURL());
}

void InAppBrowserView::openOutside(const QUrl& url) const {
    if (const auto& open = environment().openURL) open(url);
}

QUrl InAppBrowserView::currentURL() const {
    const QUrl& url = pageState->url;
    return url.isValid() && !url.isEmpty() ? url : destination_.url;
}
