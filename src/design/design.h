#pragma once

// Everything a screen draws with: the site theme, the deli's fonts and fixed colours, the panel modifiers and the
// shared views.
#include "design/deli_logo_view.h"
#include "design/deli_panel_border.h"
#include "design/deli_primary_button_style.h"
#include "design/deli_value_row.h"
#include "design/empty_state.h"
#include "design/environment_reader.h"
#include "design/first_party_web_sheet.h"
#include "design/food_image.h"
#include "design/food_image_loader.h"
#include "design/hex_color.h"
#include "design/owner_section_layout.h"
#include "design/ruled_panel.h"
#include "design/ruled_section_header.h"
#include "design/style_terms.h"
#include "design/theme_fonts.h"
#include "design/theme_readers.h"
#include "design/theme_source.h"
