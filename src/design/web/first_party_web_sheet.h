#pragma once

#include "design/web/first_party_web_destination.h"
#include "ui/graphics/color.h"
#include "ui/view.h"

// The in-app browser for the deli's own pages: the page at the destination's URL below a bar with a Close button,
// loading progress and the page's host (in-app browser view). Its tints are fixed and do not follow the site
// theme; the destination's title is for the presenting screen, never shown here. The browser is made once, when
// the sheet appears: a later change of the destination does not reach it.
struct FirstPartyWebSheet {
    FirstPartyWebDestination destination;

    static constexpr ui::Color barTint{0.973f, 0.8f, 0.275f};
    static constexpr ui::Color controlTint{0.388f, 0.09f, 0.137f};

    explicit FirstPartyWebSheet(FirstPartyWebDestination destination) : destination(std::move(destination)) {}

    ui::View body() const;
    operator ui::View() const { return body(); }
};
