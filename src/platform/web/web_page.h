#pragma once

#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace web {

// Why a page is not shown: it could not be reached (or answered with an error status), its certificate is not
// one the app trusts, or it led away from the trusted site before showing anything (and was handed outside).
enum class LoadFailure { unreachable, untrusted, elsewhere };

// Where a page stands, as the bar above it shows it.
struct WebPageState {
    QUrl url;                  // the page shown (or being loaded)
    bool loading = false;
    double progress = 0;       // 0 to 1 while loading
    std::optional<LoadFailure> failure;  // the last load's, until the next one starts

    bool operator==(const WebPageState&) const = default;
};

// One page of the in-app browser and the widget that shows it. It loads only the pages of the origin it was made
// for; every other navigation (a link, a redirect, a script, a pop-up) is handed to `onOpenOutside` instead.
// Main thread only.
class WebPage {
public:
    virtual ~WebPage() = default;

    // The engine's view of the page, owned by the page: gone with it.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual WebPageState state() const = 0;

    // Told after every change of state().
    std::function<void()> onStateChanged;
    // A page this one does not show: for the system browser (or whatever the desktop opens it with).
    std::function<void(const QUrl&)> onOpenOutside;
};

}  // namespace web
