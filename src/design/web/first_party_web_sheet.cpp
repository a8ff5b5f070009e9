#include "design/web/first_party_web_sheet.h"

#include "design/web/in_app_browser_view.h"
#include "ui/component.h"

ui::View FirstPartyWebSheet::body() const { return ui::Screen<InAppBrowserView>(destination); }
