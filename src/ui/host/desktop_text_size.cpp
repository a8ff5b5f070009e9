#include "ui/host/desktop_text_size.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QEvent>
#include <QObject>
#include <QtDebug>

#include "ui/environment.h"
#include "ui/host/gnome_interface_settings.h"
#include "ui/host/text_size_scale.h"
#include "ui/tree/view_tree.h"

namespace ui {

namespace {

constexpr const char* kOverride = "QUENDERHOFS_TEXT_SIZE";
constexpr const char* kKey = "text-scaling-factor";
constexpr double kDesktopInterfaceFontPoints = 10;

std::optional<DynamicTypeSize> overridden() {
    const QString value = qEnvironmentVariable(kOverride);
    if (value.isEmpty()) return std::nullopt;
    const std::optional<DynamicTypeSize> size = dynamicTypeSizeNamed(value);
    if (!size) {
        static bool told = false;  // once a run, not at every change of the desktop's setting
        if (!told)
            qWarning("%s=\"%s\" is not a text size; the desktop's is used. The sizes are: %s", kOverride,
                     qPrintable(value), qPrintable(dynamicTypeSizeNames().join(QStringLiteral(", "))));
        told = true;
    }
    return size;
}

DynamicTypeSize applicationFontSize() {
    return dynamicTypeSizeForTextScale(textScaleOfApplicationFont(QFontInfo(QGuiApplication::font()).pointSizeF()));
}

// Hears the application font change, which is where desktops without GNOME's settings change the text size.
class ApplicationFontListener : public QObject {
public:
    explicit ApplicationFontListener(std::function<void()> changed) : changed_(std::move(changed)) {
        if (qGuiApp) qGuiApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qGuiApp && event->type() == QEvent::ApplicationFontChange) changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

DynamicTypeSize textSize(const GnomeInterfaceSetting* scaling) {
    if (const std::optional<DynamicTypeSize> forced = overridden()) return *forced;
    return scaling ? dynamicTypeSizeForTextScale(scaling->number()) : applicationFontSize();
}

}  // namespace

double textScaleOfApplicationFont(double pointSize) {
    if (!(pointSize > kDesktopInterfaceFontPoints)) return 1.0;
    return pointSize / kDesktopInterfaceFontPoints;
}

DynamicTypeSize desktopTextSize() {
    if (const std::optional<DynamicTypeSize> forced = overridden()) return *forced;
    return textSize(GnomeInterfaceSetting::open(kKey).get());
}

struct DesktopTextSizeWatch::State {
    std::function<void(DynamicTypeSize)> changed;
    std::unique_ptr<GnomeInterfaceSetting> scaling;
    std::unique_ptr<ApplicationFontListener> fontListener;
    DynamicTypeSize told = DynamicTypeSize::large;

    void check() {
        const DynamicTypeSize now = textSize(scaling.get());
        if (now == told) return;
        told = now;
        if (changed) changed(now);
    }
};

DesktopTextSizeWatch::DesktopTextSizeWatch(std::function<void(DynamicTypeSize)> changed)
    : state_(std::make_unique<State>()) {
    state_->changed = std::move(changed);
    state_->scaling = GnomeInterfaceSetting::open(kKey);
    state_->told = textSize(state_->scaling.get());
    State* state = state_.get();
    if (state_->scaling) state_->scaling->onChange([state] { state->check(); });
    else state_->fontListener = std::make_unique<ApplicationFontListener>([state] { state->check(); });
}

DesktopTextSizeWatch::~DesktopTextSizeWatch() = default;

std::unique_ptr<DesktopTextSizeWatch> followDesktopTextSize(ViewTree& tree) {
    const auto apply = [&tree](DynamicTypeSize size) {
        tree.rootEnvironment().dynamicTypeSize = size;
        tree.setNeedsRebuild();
    };
    apply(desktopTextSize());
    return std::make_unique<DesktopTextSizeWatch>(apply);
}

}  // namespace ui
