#pragma once

// The Menu tab's list as a careful Qt Widgets program would make it, to measure ours beside: a line edit over a
// list view whose model keeps the positions of the listed items (a reset when they change, nothing when they do
// not), rows of one height painted by a delegate (photo, category, name, description, price, heart), the search
// compared against each item's texts brought into their compared forms once, and a favourite set whose toggle
// repaints its row.

#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "model/menu/menu_item.h"
#include "platform/text/comparison.h"

namespace menubench {

class MenuListModel final : public QAbstractListModel {
public:
    static constexpr int kItemRole = Qt::UserRole + 1;
    static constexpr int kFavoriteRole = Qt::UserRole + 2;

    explicit MenuListModel(QList<MenuItem> items);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const MenuItem& itemAt(int row) const { return items_[listed_[std::size_t(row)]]; }
    bool isFavorite(int row) const { return favorites_.contains(itemAt(row).id); }
    // The items whose name, description or category holds `text` (as the Menu tab's search compares them).
    void filter(const QString& text);
    void toggleFavorite(int row);

private:
    void prepareForms();

    QList<MenuItem> items_;
    std::vector<qsizetype> listed_;
    QSet<QString> favorites_;
    text::TextSearch search_ = text::TextSearch::localizedCaseInsensitive();
    std::vector<QString> forms_;  // three per item: name, description, category
};

class MenuRowDelegate final : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 138;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class MenuListWindow final : public QWidget {
public:
    explicit MenuListWindow(const QList<MenuItem>& items);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* search = nullptr;
    QListView* list = nullptr;
    MenuListModel model;
    MenuRowDelegate delegate;
    std::uint64_t frames = 0;  // paints of the search field or the list
};

}  // namespace menubench
