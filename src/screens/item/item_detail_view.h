#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/cart/cart_line.h"
#include "model/cart/saved_usual.h"
#include "model/menu/menu_item.h"
#include "platform/observation/observable.h"
#include "ui/component.h"
#include "ui/scroll.h"
#include "ui/view.h"

class AppStore;

// The item screen: configures one menu item through its option groups, prices and validates the choice, and
// writes it into the bag as a new line, in place of the bag line being edited, or into the saved usual being
// edited. Takes the store from the environment and closes itself shortly after a successful commit.
class ItemDetailView final : public ui::Component {
public:
    // Cap of a quantity-select group's effective maximum and of any one option's count.
    static constexpr std::int64_t practicalOptionLimit = 20;
    static constexpr qsizetype descriptionPreviewLength = 140;

    // With a usual, its line is the seed and any bag line passed as well is ignored.
    explicit ItemDetailView(MenuItem item, std::optional<CartLine> editingLine = std::nullopt,
                            std::optional<SavedUsual> editingUsual = std::nullopt);

    ui::View body() override;

    // Inputs, fixed for the life of the screen.
    const MenuItem item;
    const std::optional<CartLine> editingLine;
    const std::optional<SavedUsual> editingUsual;

    // Screen state, seeded once at creation.
    ui::Published<std::int64_t> quantity;
    ui::Published<QHash<QString, std::int64_t>> selectedOptionCounts;
    ui::Published<QString> note;
    ui::Published<bool> showAdded{this, false};
    ui::Published<bool> didInitializeOptions{this, false};
    ui::Published<QString> customizationSearch{this};
    ui::Published<QSet<QString>> expandedGroupIDs{this};
    ui::Published<bool> isKitchenNoteExpanded{this, false};
    ui::Published<bool> isDescriptionExpanded{this, false};
    ui::Published<std::optional<QString>> saveError{this};

    // Derived values, computed afresh at every use, in menu order.
    static bool isOptionAvailable(const MenuOption& option) { return option.isAvailable(); }
    std::int64_t count(const MenuOption& option) const;
    QStringList selectedOptionIDs() const;
    QStringList selectionSummaries() const;
    // Absent when the sum leaves the 64-bit range.
    std::optional<std::int64_t> optionDeltaCents() const;
    std::int64_t selectedCount(const MenuOptionGroup& group) const;
    QList<MenuOptionGroup> customizationGroups() const;
    std::int64_t customizationSelectionCount() const;
    QList<MenuOptionGroup> requiredGroups() const;
    QList<MenuOptionGroup> optionalGroups() const;
    QList<MenuOptionGroup> missingGroups() const;
    QStringList missingGroupNames() const;
    bool isSearchingIngredients() const;
    QList<MenuOption> visibleOptions(const MenuOptionGroup& group) const;
    QList<MenuOptionGroup> visibleGroups() const;
    bool isGroupExpanded(const MenuOptionGroup& group) const;
    void setGroupExpanded(const MenuOptionGroup& group, bool expanded);
    void initializeOptionsIfNeeded();

    // Choice rules: every tap on an option goes through these.
    std::int64_t groupSelectionLimit(const MenuOptionGroup& group) const;
    static std::int64_t optionQuantityCap(const MenuOption& option);
    void toggleOption(const MenuOption& option, const MenuOptionGroup& group);
    void selectSingleOption(const MenuOption& option, const MenuOptionGroup& group);
    void toggleMultipleOption(const MenuOption& option, const MenuOptionGroup& group);
    void changeOptionQuantity(const MenuOption& option, const MenuOptionGroup& group, int step);
    void clearExclusivePeers(const MenuOption& option, const MenuOptionGroup& group);
    void resetOptionalChoices();
    bool mayGrow(const MenuOption& option, const MenuOptionGroup& group) const;
    static QString formattedPriceDelta(std::int64_t cents);

    // Primary action, price and commit.
    using ScrollRequest = std::function<void(const MenuOptionGroup&)>;
    QString primaryActionTitle() const;
    bool isPrimaryActionDisabled() const;
    // max(0, base + deltas); absent when the sum leaves the 64-bit range.
    std::optional<std::int64_t> unitPriceCents() const;
    bool isPricingResolved() const;
    void commitSelection(const ScrollRequest& scrollRequest);

    // Kitchen note.
    void capKitchenNote(const QString& text);

    // Option rows.
    ui::View optionRow(const MenuOption& option, const MenuOptionGroup& group);
    ui::View toggleOptionRow(const MenuOption& option, const MenuOptionGroup& group);
    ui::View optionLabel(const MenuOption& option, bool isSelected, bool isUnavailable) const;
    ui::View quantityOptionRow(const MenuOption& option, const MenuOptionGroup& group);
    ui::View quantityOptionLabel(const MenuOption& option) const;
    ui::View optionQuantityStepper(const MenuOption& option, const MenuOptionGroup& group, std::int64_t count,
                                   bool mayGrow);

    // Group sections and the customisation header.
    ui::View customizationHeader();
    ui::View ingredientSearchField();
    ui::View groupHeader(const MenuOptionGroup& group, std::int64_t count, bool missing) const;
    ui::View groupBody(const MenuOptionGroup& group, const QList<MenuOption>& options, std::int64_t count,
                       bool missing);
    ui::View priceConfirmationWarning(const MenuOptionGroup& group, std::int64_t count) const;
    QString requirementLabel(const MenuOptionGroup& group) const;
    QString selectionSummary(const MenuOptionGroup& group) const;

    // The page.
    ui::View page(const ui::ScrollProxy& proxy);
    ui::View scrollContent();
    ui::View itemHeader();
    ui::View headerTextColumn();
    ui::View priceHeader() const;
    ui::View saveItemButton();
    ui::View groupSection(const MenuOptionGroup& group);
    ui::View groupSections(const QList<MenuOptionGroup>& groups);
    void scrollToGroup(const MenuOptionGroup& group, const ui::ScrollProxy& proxy);
    ui::View confirmationToast() const;
    ui::View priceRow() const;
    ui::View bottomBar(const ScrollRequest& scrollRequest);
    // The note section's key in the list, which the list scrolls to when the note opens.
    static inline const QString kitchenNoteID = QStringLiteral("item-page.kitchen-note");
    ui::View kitchenNoteSection();
    ui::View kitchenNoteLabel() const;
    ui::View kitchenNoteEditor();
    ui::View quantitySection();
    ui::View itemQuantityStepper();

private:
    AppStore& store() const;
    void setCount(const QString& optionID, std::int64_t value);
    // What stops a commit that would otherwise write: the reason shown to the customer, or nothing.
    std::optional<QString> commitProblem(const QStringList& optionIDs, const QString& trimmedNote) const;
    CartLine makeLine(const QUuid& id, const QStringList& optionIDs, const QString& trimmedNote) const;
    void finishCommit();
};

// The item screen as a view; a different item, bag line or usual gives a fresh screen with its own state.
ui::View itemDetailScreen(const MenuItem& item, const std::optional<CartLine>& editingLine = std::nullopt,
                          const std::optional<SavedUsual>& editingUsual = std::nullopt);
