#pragma once

#include <QUrl>
#include <optional>

#include "ui/view.h"

// The deli's logo: the published logo through FoodImage (fit) when the site content names one, else the logo the
// app carries, on the background colour. Either way one accessibility element, "Quenderhof's Deli logo".
struct DeliLogoView {
    std::optional<QUrl> remoteURL;

    explicit DeliLogoView(std::optional<QUrl> remoteURL = std::nullopt) : remoteURL(std::move(remoteURL)) {}

    ui::View body() const;
    operator ui::View() const { return body(); }
};
