#pragma once

#include <QString>
#include <QStringList>

namespace links {

// Command-line arguments that may be app links: URLs of the app's own scheme "quenderhofs-order" and https
// URLs, kept exactly as given (the link parser works on the raw text and decides what they mean). Everything
// else (options, file names, other schemes) is ignored, never interpreted.
bool isAppLinkArgument(const QString& argument);
QStringList appLinkArguments(const QStringList& arguments);

}  // namespace links
