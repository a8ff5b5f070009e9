#pragma once

#include <QString>

#include "ui/graphics/display_list.h"
#include "ui/view.h"

class FoodImageLoader;

// One picture given by its name: an asset name, a catalogue photo's file name, or the http(s) URL of a published
// image. Shows the downloaded image when there is one, else the local image of that name, else the placeholder;
// drawn resizable with its own aspect ratio in `contentMode`, on the background colour, hidden from accessibility.
// The view sets no frame and does not clip: callers size it and clip a fill.
//
// While on screen, a remote name is loaded through the loader's disk cache (FoodImageLoader); each appearance and
// each new name starts afresh from the local image or the placeholder, and tries at most one download.
struct FoodImage {
    QString name;
    ui::ContentMode contentMode = ui::ContentMode::fit;

    FoodImage(QString name, ui::ContentMode contentMode);

    ui::View body() const;
    operator ui::View() const { return body(); }

    // The muted wash with the deli's logo over it (the loader's, else the one drawn in), shown when there is
    // nothing else.
    static ui::View placeholder(const FoodImageLoader* loader);
};
