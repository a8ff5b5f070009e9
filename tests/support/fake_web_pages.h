#pragma once

// An in-app browser engine for tests of the web sheet: pages that load nothing and do what the test tells them
// (progress, a finished or failed load, a navigation handed outside), and a record of every page made.
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <vector>

#include "design/web/in_app_browser.h"
#include "platform/web/web_page.h"

namespace testsupport {

class FakeWebPage final : public web::WebPage {
public:
    explicit FakeWebPage(QUrl origin) : origin(std::move(origin)) {}
    ~FakeWebPage() override { delete view_; }

    QWidget* widget() override {
        if (!view_) view_ = new QWidget;
        return view_;
    }
    void load(const QUrl& url) override {
        loads.push_back(url);
        set([&url](web::WebPageState& s) {
            s.url = url;
            s.loading = true;
            s.progress = 0;
            s.failure.reset();
        });
    }
    web::WebPageState state() const override { return state_; }

    // What the engine would report.
    void progress(double fraction) {
        set([fraction](web::WebPageState& s) { s.progress = fraction; });
    }
    void finish() {
        set([](web::WebPageState& s) { s.loading = false; });
    }
    void fail(web::LoadFailure failure) {
        set([failure](web::WebPageState& s) {
            s.loading = false;
            s.failure = failure;
        });
    }
    void navigateOutside(const QUrl& url) {
        if (onOpenOutside) onOpenOutside(url);
    }

    const QUrl origin;
    std::vector<QUrl> loads;
    const std::shared_ptr<bool> alive = std::make_shared<bool>(true);

private:
    template <class F>
    void set(F&& change) {
        change(state_);
        if (onStateChanged) onStateChanged();
    }

    web::WebPageState state_;
    QPointer<QWidget> view_;
};

// Makes FakeWebPages and keeps an eye on them.
struct FakeWebPages {
    std::shared_ptr<InAppBrowser> browser = std::make_shared<InAppBrowser>([this](const QUrl& origin) {
        auto page = std::make_unique<FakeWebPage>(origin);
        made.push_back({page.get(), page->alive});
        return std::unique_ptr<web::WebPage>(std::move(page));
    });

    struct Made {
        FakeWebPage* page;
        std::weak_ptr<bool> alive;
    };
    std::vector<Made> made;

    // The last page made, or null once the sheet has let it go.
    FakeWebPage* page() const { return made.empty() || made.back().alive.expired() ? nullptr : made.back().page; }
};

}  // namespace testsupport
