#pragma once

#include <QString>
#include <QStringList>

namespace links {

// Whether the desktop names any application for links of `scheme` ("tel"), as the XDG rules register one: an
// entry "x-scheme-handler/<scheme>" among the default or added associations of a mimeapps.list in `configDirs` or
// in `applicationDirs`, in an applications folder's mimeinfo.cache, or in the MimeType of a desktop entry there.
// Only reads files; a folder that is missing or unreadable names nothing.
bool hasSchemeHandler(const QString& scheme, const QStringList& configDirs, const QStringList& applicationDirs);

// The same for this user's desktop (the XDG configuration and application folders).
bool desktopHasSchemeHandler(const QString& scheme);

}  // namespace links
