#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/menu/menu_item.h"
#include "platform/observation/observable.h"
#include "ui/binding.h"
#include "ui/component.h"
#include "ui/node.h"
#include "ui/view.h"

class AppStore;

// The menu tab's filter sheet: edits the tab's description terms and maximum starting price through bindings, so
// every change shows in the list behind it at once. Keeps no state of its own; nothing is applied or rolled back
// when it closes.
class MenuFilterSheet final : public ui::Component {
public:
    static constexpr std::int64_t priceStep = 50;

    MenuFilterSheet(QList<MenuItem> items, qsizetype resultCount, bool hasAnyMenuFilter, std::function<void()> onClearAll,
                    ui::Binding<QString> includeIngredients, ui::Binding<QString> excludeIngredients,
                    ui::Binding<std::optional<std::int64_t>> maxStartingPriceCents);
    // The tab hands its current values at every rebuild.
    void update(QList<MenuItem> items, qsizetype resultCount, bool hasAnyMenuFilter, std::function<void()> onClearAll,
                ui::Binding<QString> includeIngredients, ui::Binding<QString> excludeIngredients,
                ui::Binding<std::optional<std::int64_t>> maxStartingPriceCents);

    ui::View body() override;

    QList<MenuItem> items;
    qsizetype resultCount = 0;
    bool hasAnyMenuFilter = false;
    std::function<void()> onClearAll;
    ui::Binding<QString> includeIngredients;
    ui::Binding<QString> excludeIngredients;
    ui::Binding<std::optional<std::int64_t>> maxStartingPriceCents;

    // Bounds of the price slider from the resolved prices of `items`, in whole steps of 50 cents. Checked: prices
    // near the ends of the integer range give bounds inside it, and the upper bound always stays 50 above the lower.
    static std::int64_t priceSliderLowerBound(const QList<MenuItem>& items);
    static std::int64_t priceSliderUpperBound(const QList<MenuItem>& items);
    std::int64_t priceSliderLowerBound() const { return priceSliderLowerBound(items); }
    std::int64_t priceSliderUpperBound() const { return priceSliderUpperBound(items); }
    ui::Binding<bool> isPriceLimitOn() const;
    void setSliderValue(double value) const;
    // The slider's value for a stored maximum; any value, even one far outside the bounds, converts safely.
    static double sliderValue(std::int64_t cents);
    // A slider position in cents, truncated toward zero and kept inside the integer range.
    static std::int64_t centsOfSliderValue(double value);

    ui::View sheetContent();
    ui::View headerPanel() const;
    ui::View termField(const QString& label, const QString& prompt, ui::Binding<QString> text) const;
    ui::View pricePanel() const;
    ui::View priceLimitLabel(std::int64_t cents) const;
    ui::View allergyPanel() const;
    ui::View allergyWarning() const;
    ui::View clearAllButton() const;
};

// Two or three menu items side by side. The caller owns the choice (a binding to its list of ids, in picking
// order), so it outlives the sheet; the caller also hands down the store, whose favourites the cards' hearts
// change. The sheet opens in selection mode and forgets its search and mode when it closes.
//
// Counts, the compare button and the three-item limit use only the chosen ids that name one of `items`: an item
// that left the offered list never blocks a pick or counts. Such ids are dropped from the caller's list when the
// sheet is shown.
class SandwichCompareSheet final : public ui::Component {
public:
    static constexpr qsizetype selectionLimit = 3;

    SandwichCompareSheet(QList<MenuItem> items, ui::Binding<QStringList> selectionIDs);
    // A kept sheet follows the caller's current items and binding.
    void update(QList<MenuItem> items, ui::Binding<QStringList> selectionIDs);

    ui::View body() override;

    QList<MenuItem> items;
    ui::Binding<QStringList> selectionIDs;
    ui::Published<QString> query{this};
    ui::Published<bool> showingComparison{this, false};

    // Derived values, afresh at every use.
    QList<MenuItem> selectedItems() const;
    QList<MenuItem> searchResults() const;
    // The chosen ids that name an offered item, in picking order, each once.
    QStringList offeredSelectionIDs() const;
    qsizetype selectionCount() const { return offeredSelectionIDs().size(); }
    bool isSelected(const MenuItem& item) const;
    bool isBlocked(const MenuItem& item) const;

    // Actions.
    void toggleSelection(const QString& id);
    void pruneSelection();
    void setShowingComparison(bool showing);
    void clearQuery();
    void dismissSheet();
    void toggleFavorite(const QString& id);

    // View pieces.
    ui::View rootContent();
    ui::View content();
    std::vector<ui::ToolbarItem> toolbarContent();
    ui::View cancellationButton();
    ui::View doneButton();
    ui::View selectionColumn();
    ui::View selectionList();
    ui::View selectionHeader() const;
    ui::View searchField();
    ui::View selectionRow(const MenuItem& item);
    ui::View selectionRowLabel(const MenuItem& item, bool isSelected) const;
    ui::View compareButton();
    ui::View comparisonColumn();
    ui::View comparisonView();
    ui::View comparisonHeader() const;
    ui::View comparisonCard(const MenuItem& item);
    ui::View comparisonTitles(const MenuItem& item) const;
    ui::View favoriteButton(const MenuItem& item);
    ui::View favoriteHeartLabel(const MenuItem& item) const;
    ui::View descriptionBlock(const MenuItem& item) const;
    ui::View viewItemLabel() const;

private:
    AppStore& store() const;
    ui::DismissAction dismissAction_;
};

// Keys for rows of menu items: the item's id, and for a menu that repeats an id, the id with its repeat number,
// so every row keeps an identity of its own.
QStringList menuRowKeys(const QList<MenuItem>& items);
