#pragma once

#include <QString>
#include <memory>

class QWebEngineProfile;

namespace web {

// The in-app browser's own profile: cookies and site storage kept in `storagePath` (apart from any browser's),
// its cache in `cachePath`; no downloads, no plug-ins, no windows opened by scripts. An empty storage path keeps
// everything in memory.
std::unique_ptr<QWebEngineProfile> makeInAppProfile(const QString& storageName, const QString& storagePath,
                                                    const QString& cachePath);

// The engine's pages render with Qt Quick's software backend (QSGRendererInterface::Software, what
// QT_QUICK_BACKEND=software selects) and the engine's own compositing in software: no graphics driver is loaded,
// the same on a desktop, under Xvfb and offscreen, and the window never has to become an OpenGL one (which Qt does
// by re-creating it, a black flash, the first time a page shows). The deli's pages are plain enough for that.
// Call before the first page.
void renderInSoftware();

}  // namespace web
