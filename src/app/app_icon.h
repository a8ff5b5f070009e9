#pragma once

#include <QIcon>

#include "platform/bundle/bundle.h"

// The app's icon for its window (title bar, task switcher): every fixed size the app came with; where it came
// with none, the desktop's icon theme's icon of the app's desktop id.
QIcon appWindowIcon(const bundle::Bundle& bundle);
