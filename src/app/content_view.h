#pragma once

#include <memory>
#include <vector>

#include "ui/ui.h"

class AppStore;

// The window's root: the four tabs (Menu, Saved, Orders, Visit), each a navigation stack around its screen, and
// the bag as a sheet above them. It keeps no state: the selected tab, the bag sheet, the requested menu item and
// the tab titles all come from the store in the environment.
class ContentView final : public ui::Component {
public:
    // Tags of the tabs, in display order.
    static constexpr int menuTag = 0;
    static constexpr int savedTag = 1;
    static constexpr int ordersTag = 2;
    static constexpr int visitTag = 3;

    ui::View body() override;

    std::vector<ui::Tab> tabs(AppStore& store) const;
    ui::View menuTab(AppStore& store) const;
    ui::View cartSheet() const;

private:
    std::shared_ptr<AppStore> sharedStore() const;
};
