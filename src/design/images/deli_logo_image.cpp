/*
 * Paints the badge once on a worker thread and shares the picture through a future. Whichever
 * comes first, an early prepare call or the first request for the image, starts the drawing
 * through the once flag. The request then waits for the result and keeps it in a static for later
 * calls.
 */
#include "design/images/deli_logo_image.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <future>
#include <mutex>

#include "platform/fonts/font_config_warm_up.h"

namespace {

QImage drawLogo() {
    // Comes before the first QFont is made, since the lettering below depends on the font
    // configuration.
    fonts::awaitFontConfigWarmUp();
    constexpr int side = 480;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor maroon(0x63, 0x17, 0x23), yellow(0xF8, 0xCC, 0x46), cream(0xFF, 0xF7, 0xD5);

    // A maroon disc with a yellow ring, the deli's initial in the middle and its name on a band across.
    p.setPen(Qt::NoPen);
    p.setBrush(maroon);
    p.drawEllipse(QRectF(8, 8, side - 16, side - 16));
    p.setPen(QPen(yellow, 14));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the ellipse's edge, so the 14-wide ring covers 27 to 41 from the
    // image's side and leaves 19 of the maroon disc, which starts at 8, showing outside it.
    p.drawEllipse(QRectF(34, 34, side - 68, side - 68));

    QFont initial(QStringLiteral("DejaVu Serif"));
    initial.setPixelSize(250);
    initial.setBold(true);
    p.setFont(initial);
    p.setPen(cream);
    p.drawText(QRectF(0, 40, side, 260), Qt::AlignCenter, QStringLiteral("Q"));

    p.setPen(Qt::NoPen);
    p.setBrush(yellow);
    p.drawRect(QRectF(20, 300, side - 40, 74));
    QFont name(QStringLiteral("DejaVu Sans Condensed"));
    name.setPixelSize(44);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(name);
    p.setPen(maroon);
    p.drawText(QRectF(20, 300, side - 40, 74), Qt::AlignCenter, QStringLiteral("QUENDERHOF'S"));
    QFont deli = name;
    deli.setPixelSize(34);
    p.setFont(deli);
    p.setPen(cream);
    p.drawText(QRectF(0, 376, side, 56), Qt::AlignCenter, QStringLiteral("DELI"));
    // Painting ends before the image is returned, so no active painter still refers to it.
    p.end();
    return image;
}

std::shared_future<QImage>& drawing() {
    static std::shared_future<QImage> logo;
    return logo;
}

std::once_flag started;

}  // namespace

void prepareBuiltInLogoImage() {
    // Painting on an image of its own, with fonts of its own, touches nothing the window's thread uses.
    std::call_once(started, [] { drawing() = std::async(std::launch::async, drawLogo).share(); });
}

QImage builtInLogoImage() {
    static const QImage logo = [] {
        // call_once returns only after the starting call has finished, even when another thread
        // made it, so the future is already set when get() waits on it.
        prepareBuiltInLogoImage();
        return drawing().get();
    }();
    return logo;
}
