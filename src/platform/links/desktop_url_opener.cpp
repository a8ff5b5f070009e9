#include "platform/links/desktop_url_opener.h"

#include <QDesktopServices>
#include <QProcess>

#include "platform/links/scheme_handlers.h"

namespace links {

QString DesktopURLOpener::browserFromEnvironment() { return qEnvironmentVariable(browserVariable); }

bool DesktopURLOpener::open(const QUrl& url) {
    // An invalid or empty URL would otherwise reach the handler as text it has to guess at.
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    // Web pages always have the browser. Any other scheme ("tel") counts as opened only when some application is
    // registered for it: the desktop's opener starts and reports success either way, so a link nobody can take
    // would otherwise vanish without a word.
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == u"http" || scheme == u"https";
    // The run's own browser gets the URL as one argument, never through a shell.
    if (web && !browserProgram_.isEmpty())
        return QProcess::startDetached(browserProgram_, {url.toString(QUrl::FullyEncoded)});
    if (!web && !desktopHasSchemeHandler(scheme)) return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace links
