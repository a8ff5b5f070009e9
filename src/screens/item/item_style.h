#pragma once

#include <QString>

#include "ui/graphics/font.h"
#include "ui/view.h"

// The few style terms the item page repeats in every section.

// The section rule: the border colour at 58 % opacity, thin-stroke tall, laid over the block's bottom edge.
ui::View withSectionRule(ui::View content);
// A section title: the label font of 13 with 0.8 points of letter spacing.
ui::View sectionTitle(const QString& title);
// Running text in the theme's body style, bold.
ui::Font bodyBoldFont();
