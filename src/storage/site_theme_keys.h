#pragma once

#include <QString>
#include <QStringView>

// The stored theme tokens: "quenderhofs.site-theme." + token. Written by the site theme writer, read afresh by
// the theme readers at every use.
inline QString siteThemeKey(QStringView token) { return QStringLiteral("quenderhofs.site-theme.") + token.toString(); }
