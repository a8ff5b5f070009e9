#pragma once

#include <QString>

namespace bundle {

// The app's desktop id, reverse DNS on the deli's domain (set by the build): the name of its desktop entry, icon
// and metainfo, which the window and its notifications give the desktop so it finds them.
inline QString desktopID() { return QStringLiteral(QD_APP_ID); }

}  // namespace bundle
