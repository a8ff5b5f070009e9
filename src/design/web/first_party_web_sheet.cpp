#include "design/web/first_party_web_sheet.h"

#include "design/environment/environment_reader.h"
#include "ui/controls.h"
#include "ui/views.h"

ui::View FirstPartyWebSheet::body() const {
    return EnvironmentReader([destination = destination](const ui::EnvironmentValues& env) {
        const auto openURL = env.openURL;
        const QUrl url = destination.url;
        const auto open = [openURL, url] {
            if (openURL) openURL(url);
        };
        const ui::DismissAction dismiss = env.dismiss;
        ui::View bar = ui::HStack(ui::VAlign::center, 8,
                                  {ui::Spacer(),
                                   ui::Button(ui::Text(QStringLiteral("Done")).font(ui::Font::body().bold()),
                                              [dismiss] { dismiss(); })
                                       .tint(controlTint)})
                           .padding(ui::Edges::horizontal, 16)
                           .frame(std::nullopt, 52)
                           .background(ui::ColorView(barTint).ignoresSafeArea(ui::Edges::top));
        ui::View page = ui::VStack(
            ui::HAlign::leading, 12,
            {
                ui::Text(destination.title).font(ui::Font::title2().bold()).accessibilityHeader(1),
                ui::Text(url.toString()).font(ui::Font::footnote()).foreground(ui::Color::secondary()),
                ui::Text(QStringLiteral("This page opens in your browser."))
                    .font(ui::Font::body())
                    .foreground(ui::Color::secondary()),
                ui::Button(ui::Text(QStringLiteral("Open in Browser")).font(ui::Font::headline()), open)
                    .tint(controlTint),
            });
        ui::FrameLimits fill;
        fill.maxWidth = ui::infinity;
        fill.maxHeight = ui::infinity;
        fill.alignment = ui::Alignment::topLeading();
        return ui::VStack(ui::HAlign::leading, 0, {bar, page.padding(20).frame(fill)}).onAppear(open);
    });
}
