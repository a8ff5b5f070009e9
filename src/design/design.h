#pragma once

// Everything a screen draws with: the site theme, the deli's fonts and fixed colours, the panel modifiers and the
// shared views.
#include "design/components/deli_primary_button_style.h"
#include "design/components/deli_value_row.h"
#include "design/components/empty_state.h"
#include "design/environment/environment_reader.h"
#include "design/images/deli_logo_view.h"
#include "design/images/food_image.h"
#include "design/images/food_image_loader.h"
#include "design/panels/deli_panel_border.h"
#include "design/panels/owner_section_layout.h"
#include "design/panels/ruled_panel.h"
#include "design/panels/ruled_section_header.h"
#include "design/theme/hex_color.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "design/theme/theme_source.h"
#include "design/web/first_party_web_sheet.h"
