#pragma once

#include "design/web/first_party_web_destination.h"
#include "ui/graphics/color.h"
#include "ui/view.h"

// The in-app browser for the deli's own pages. There is no embedded browser engine: the sheet shows the page's
// title and address, hands the page to the system browser when it appears, offers to open it again, and closes
// with its Done button. Its tints are fixed and do not follow the site theme.
struct FirstPartyWebSheet {
    FirstPartyWebDestination destination;

    static constexpr ui::Color barTint{0.973f, 0.8f, 0.275f};
    static constexpr ui::Color controlTint{0.388f, 0.09f, 0.137f};

    explicit FirstPartyWebSheet(FirstPartyWebDestination destination) : destination(std::move(destination)) {}

    ui::View body() const;
    operator ui::View() const { return body(); }
};
