#pragma once

#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>

#include "platform/web/web_page.h"

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace web {

class TrustedPage;

// A page of the in-app browser on Qt WebEngine: a view on a TrustedPage held to one origin. Freeing it frees the
// view, the page and (once no page is left) the engine's renderer process.
class EngineWebPage final : public WebPage {
public:
    EngineWebPage(QWebEngineProfile* profile, const QUrl& origin, QList<QSslCertificate> extraAuthorities);
    ~EngineWebPage() override;

    QWidget* widget() override;
    void load(const QUrl& url) override;
    WebPageState state() const override { return state_; }

private:
    template <class Change>
    void change(Change&& f);
    void loadingChanged(const QWebEngineLoadingInfo& info);

    QPointer<QWebEngineView> view_;
    TrustedPage* page_ = nullptr;
    WebPageState state_;
    bool shownAny_ = false;  // a page of the origin has been shown
};

}  // namespace web
