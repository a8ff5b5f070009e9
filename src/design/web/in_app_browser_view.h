#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "design/web/first_party_web_destination.h"
#include "platform/observation/observable.h"
#include "platform/web/web_page.h"
#include "ui/component.h"
#include "ui/view.h"

// The web sheet's browser: a bar (Close, the page's host, loading progress along its bottom edge) over the page,
// held to the destination's origin. Links to other sites go to the system browser; a page that cannot be shown
// is told in a sentence with a way to the system browser. The page, its view and its renderer are made when the
// sheet appears and freed when it goes.
class InAppBrowserView final : public ui::Component {
public:
    static inline const QString closeTitle = QStringLiteral("Close");
    static inline const QString openInBrowserTitle = QStringLiteral("Open in Browser");
    static inline const QString tryAgainTitle = QStringLiteral("Try Again");
    static inline const QString unreachableSentence =
        QStringLiteral("This page could not be loaded. Check the connection and try again, or open the page in "
                       "your browser.");
    static inline const QString untrustedSentence =
        QStringLiteral("This page could not be loaded securely: its certificate is not one this app trusts.");
    static inline const QString elsewhereSentence =
        QStringLiteral("This page is not on the deli's own site, so it opened in your browser.");
    static inline const QString unavailableSentence =
        QStringLiteral("The in-app browser is not available on this computer. Open the page in your browser.");

    explicit InAppBrowserView(FirstPartyWebDestination destination);
    ~InAppBrowserView() override;

    ui::View body() override;

    // The bar.
    ui::View bar() const;
    ui::View closeButton() const;
    ui::View hostText() const;
    ui::View progressLine() const;
    // Below the bar: the page, or the sentence in its place.
    ui::View content() const;
    ui::View notice(const QString& sentence, bool offersRetry) const;
    QString failureSentence(web::LoadFailure failure) const;

    void openInBrowser() const;
    void tryAgain() const;

    // The page as its engine last told it.
    ui::Published<web::WebPageState> pageState{this};
    // No engine could be had.
    ui::Published<bool> unavailable{this, false};

private:
    void openPage();
    void makePage();
    void openOutside(const QUrl& url) const;
    QUrl currentURL() const;

    FirstPartyWebDestination destination_;
    std::shared_ptr<web::WebPage> page_;
    std::unique_ptr<QObject> engineWait_;  // while the first page waits for the sheet to show
};
