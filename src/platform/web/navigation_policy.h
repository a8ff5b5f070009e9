#pragma once

#include <QUrl>

namespace web {

// What the in-app browser does with a navigation of its main frame.
struct NavigationDecision {
    enum class Action {
        load,         // a page of the trusted origin: shown in the sheet
        openOutside,  // another web page, or a mail or phone link: handed to the desktop
        refuse,       // anything else (local files, scripts, data, the engine's own pages): nowhere
    };
    Action action = Action::refuse;
    QUrl url;  // what to load or open: an http link on the trusted host comes back as its https form
};

// `origin` is the trusted page's scheme, host and port (an https URL). A plain-http link to the trusted host is
// taken as its https form rather than fetched in clear text, as a server's redirect from http to https would do.
NavigationDecision decideNavigation(const QUrl& origin, const QUrl& target);

// Whether `url` is a page of `origin`: same scheme, host and port (default ports counted as given).
bool isSameOrigin(const QUrl& origin, const QUrl& url);

}  // namespace web
