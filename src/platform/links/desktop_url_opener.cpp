#include "platform/links/desktop_url_opener.h"

#include <QDesktopServices>

namespace links {

bool DesktopURLOpener::open(const QUrl& url) {
    // An invalid or empty URL would otherwise reach the handler as text it has to guess at.
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace links
