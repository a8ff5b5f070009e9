#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "design/theme/theme_source.h"
#include "platform/defaults/memory_user_defaults.h"
#include "storage/site_theme_keys.h"
#include "ui/graphics/display_list.h"
#include "ui/testing/test_host.h"
#include "ui/views.h"

namespace designtest {

// A theme store of its own, handed down to what a test shows through it.
struct ThemeStore {
    defaults::MemoryUserDefaults store;
    std::shared_ptr<ThemeSource> source = std::make_shared<ThemeSource>(store);

    void set(QStringView token, const QString& value) { store.set(siteThemeKey(token), value); }
    void set(QStringView token, double value) { store.set(siteThemeKey(token), value); }

    // `content`, made where this theme is handed down, as a screen's body makes its views.
    ui::View shows(std::function<ui::View()> content) const {
        return ui::EnvironmentReader([content = std::move(content)](const ui::EnvironmentValues&) {
                   return content();
               }).environmentObject(source);
    }
    // What `reader` gives in a view built with this theme handed down.
    template <class Reader>
    auto read(Reader reader) const {
        std::optional<decltype(reader())> value;
        ui::TestHost host(shows([&] {
            value = reader();
            return ui::View();
        }));
        return *value;
    }
};

// A small one-colour PNG, as a published picture would arrive.
inline QByteArray pngBytes(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline std::vector<ui::FillShape> fills(const ui::DisplayList& list) {
    std::vector<ui::FillShape> out;
    for (const auto& c : list.commands)
        if (auto f = std::get_if<ui::FillShape>(&c)) out.push_back(*f);
    return out;
}

inline std::vector<ui::StrokeShape> strokes(const ui::DisplayList& list) {
    std::vector<ui::StrokeShape> out;
    for (const auto& c : list.commands)
        if (auto s = std::get_if<ui::StrokeShape>(&c)) out.push_back(*s);
    return out;
}

inline std::optional<ui::Color> colorOf(const ui::FillShape& f) {
    if (auto c = std::get_if<ui::Color>(&f.paint)) return *c;
    return std::nullopt;
}

}  // namespace designtest
