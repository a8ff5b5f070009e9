#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

#include "model/cart/saved_usual.h"
#include "model/menu/menu_item.h"
#include "platform/observation/observable.h"
#include "ui/component.h"
#include "ui/view.h"

class AppStore;

namespace ui {
struct AlertAction;
}

// The Saved tab: "My Usuals" (named bag lines, as cards that add to the bag, open the item screen, rename or
// delete) and "Favorites" (menu items kept with the heart, listed as menu rows, compared or cleared). A picker
// chooses between them while both hold something; with one, a heading names it; with neither, an empty state
// leads back to the menu. A new presentation revision of the store closes its sheets, dialog and alert.
class FavoritesView final : public ui::Component {
public:
    enum class Collection { usuals, favorites };
    static constexpr std::array allCollections{Collection::usuals, Collection::favorites};
    static QString rawValue(Collection collection);
    static std::optional<Collection> collectionFromRawValue(QStringView raw);

    ui::View body() override;

    // Screen state.
    ui::Published<Collection> collection{this, Collection::usuals};
    ui::Published<QStringList> comparisonIDs{this};
    ui::Published<bool> isShowingComparison{this, false};
    ui::Published<bool> isConfirmingClear{this, false};
    ui::Published<std::optional<SavedUsual>> editingUsual{this};
    ui::Published<std::optional<SavedUsual>> usualToEdit{this};
    ui::Published<QString> editedUsualName{this};
    ui::Published<std::optional<QString>> usualMessage{this};

    // Derived values, afresh at every use.
    QList<MenuItem> favoriteItems() const;
    Collection visibleCollection() const;

    ui::View savedContent();
    ui::View savedList();
    ui::View collectionSwitch();
    void compareAction();
    void askToClearAction();
    void clearFavoritesAction();
    ui::View compareSheet();
    ui::View editSheet(const SavedUsual& usual);
    void closeTransientPresentations();

    // Usual cards.
    ui::View usualCard(const SavedUsual& usual);
    ui::View usualDetails(const SavedUsual& usual);
    ui::View usualActions(const SavedUsual& usual);
    ui::View addToBagButton(const SavedUsual& usual, bool stacked);
    ui::View editButton(const SavedUsual& usual, bool stacked);
    ui::View usualManageMenu(const SavedUsual& usual, bool wide);
    void addToBagAction(const SavedUsual& usual);
    void editAction(const SavedUsual& usual);
    void renameAction(const SavedUsual& usual);
    void deleteAction(const SavedUsual& usual);

    // The rename alert.
    std::vector<ui::AlertAction> renameAlertActions();
    bool isRenameSaveDisabled() const;
    // `usual` is the one the alert was shown for: the alert closes (clearing editingUsual) before its buttons act.
    void saveRenameAction(const std::optional<SavedUsual>& usual);

private:
    AppStore& store() const;
};
