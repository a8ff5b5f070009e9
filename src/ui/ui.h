#pragma once

// Everything a screen needs from the view layer.
#include "ui/binding.h"
#include "ui/color.h"
#include "ui/component.h"
#include "ui/controls.h"
#include "ui/environment.h"
#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/presentation.h"
#include "ui/scroll.h"
#include "ui/view.h"
#include "ui/views.h"
