#include "app/app_icon.h"

#include "platform/bundle/app_identity.h"

QIcon appWindowIcon(const bundle::Bundle& bundle) {
    QIcon icon;
    for (const QString& path : bundle.appIconPaths()) icon.addFile(path);
    return icon.isNull() ? QIcon::fromTheme(bundle::desktopID()) : icon;
}
