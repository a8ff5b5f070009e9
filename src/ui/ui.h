#pragma once

// Everything a screen needs from the view layer.
#include "ui/binding.h"
#include "ui/component.h"
#include "ui/controls.h"
#include "ui/environment.h"
#include "ui/graphics/color.h"
#include "ui/graphics/font.h"
#include "ui/graphics/geometry.h"
#include "ui/presentation.h"
#include "ui/scroll.h"
#include "ui/view.h"
#include "ui/views.h"
