/*
 * Filters a menu as its search text changes, and paints the matching items as rows. Each text
 * change runs the model's filter, which rebuilds a vector of positions into the item list; a row
 * is an index into that vector, so the items stay in place. The delegate takes the item behind a
 * row straight from the model, past its roles. Paint events of the field and the viewport pass
 * through the window's event filter, whose counter tells a caller that an input has led to a
 * repaint.
 */
#include "menu_list_view.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace menubench {

MenuListModel::MenuListModel(QList<MenuItem> items) : items_(std::move(items)) {
    listed_.reserve(std::size_t(items_.size()));
    for (qsizetype i = 0; i < items_.size(); ++i) listed_.push_back(i);
}

int MenuListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(listed_.size()); }

QVariant MenuListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole: return itemAt(index.row()).name;
    case kFavoriteRole: return isFavorite(index.row());
    default: return {};
    }
}

// Runs on the first search that isn't empty, so opening the list doesn't pay for it. The items
// don't change after construction, so the forms stay valid. Item i owns entries 3i to 3i + 2: item
// 4 has 12, 13 and 14.
void MenuListModel::prepareForms() {
    if (!forms_.empty()) return;
    forms_.reserve(std::size_t(items_.size()) * 3);
    for (const MenuItem& item : items_) {
        forms_.push_back(search_.form(item.name));
        forms_.push_back(search_.form(item.description));
        forms_.push_back(search_.form(item.category));
    }
}

void MenuListModel::filter(const QString& text) {
    std::vector<qsizetype> listed;
    listed.reserve(std::size_t(items_.size()));
    if (text.isEmpty()) {
        for (qsizetype i = 0; i < items_.size(); ++i) listed.push_back(i);
    } else {
        prepareForms();
        const QString needle = search_.form(text);
        for (qsizetype i = 0; i < items_.size(); ++i) {
            const QString* f = &forms_[std::size_t(i) * 3];
            if (text::TextSearch::formContains(f[0], needle) || text::TextSearch::formContains(f[1], needle) ||
                text::TextSearch::formContains(f[2], needle))
                listed.push_back(i);
        }
    }
    // An unchanged result returns before the reset, which would make the view drop its selection
    // and lay out its rows again.
    if (listed == listed_) return;
    beginResetModel();
    listed_ = std::move(listed);
    endResetModel();
}

// The row counts within the filtered list and must be in range, as itemAt doesn't check it.
// Favourites are kept by id, so they outlast a change of filter.
void MenuListModel::toggleFavorite(int row) {
    const QString& id = itemAt(row).id;
    if (!favorites_.remove(id)) favorites_.insert(id);
    Q_EMIT dataChanged(index(row), index(row), {kFavoriteRole});
}

void MenuRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cast holds only while the view shows this model directly; a proxy model between them
    // would break it.
    const auto& model = static_cast<const MenuListModel&>(*index.model());
    const MenuItem& item = model.itemAt(index.row());
    const QRect r = option.rect.adjusted(16, 12, -16, -12);
    painter->save();
    painter->fillRect(QRect(r.x(), r.y(), 92, 106), QColor(201, 191, 173));
    if (item.isPopular) {
        painter->fillRect(QRect(r.x(), r.y() + 84, 60, 22), QColor(0xF8, 0xCC, 0x46));
        painter->drawText(QRect(r.x() + 6, r.y() + 84, 54, 22), Qt::AlignVCenter, QStringLiteral("POPULAR"));
    }
    // In a row 390 wide at x 0, r spans 16 to 373, so the text starts at 120 and is 205 wide,
    // ending short of the heart at 329.
    const int x = r.x() + 104, width = r.right() - x - 48;
    QFont font = option.font;
    painter->setPen(Qt::gray);
    painter->drawText(QRect(x, r.y(), width, 16), Qt::AlignLeft, item.category.toUpper());
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(QRect(x, r.y() + 20, width, 36), Qt::AlignLeft | Qt::TextWordWrap, item.name.toUpper());
    font.setBold(false);
    painter->setFont(font);
    painter->setPen(Qt::gray);
    painter->drawText(QRect(x, r.y() + 58, width, 30), Qt::AlignLeft | Qt::TextWordWrap, item.description);
    painter->setPen(Qt::black);
    painter->drawText(QRect(x, r.y() + 92, width, 18), Qt::AlignLeft, item.priceDisplay);
    painter->setPen(QColor(0x63, 0x17, 0x23));
    painter->drawText(QRect(r.right() - 44, r.y(), 44, 44), Qt::AlignCenter,
                      model.isFavorite(index.row()) ? QStringLiteral("\u2665") : QStringLiteral("\u2661"));
    painter->drawLine(option.rect.topLeft(), option.rect.topRight());
    painter->restore();
}

QSize MenuRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

MenuListWindow::MenuListWindow(const QList<MenuItem>& items) : model(items) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    search = new QLineEdit(this);
    search->setPlaceholderText(QStringLiteral("Search menu or ingredient"));
    list = new QListView(this);
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setModel(&model);
    list->setItemDelegate(&delegate);
    layout->addWidget(search);
    layout->addWidget(list);
    search->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    QObject::connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { model.filter(text); });
}

bool MenuListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Counted before the widget handles the event; a repaint of both field and list adds two.
    if (event->type() == QEvent::Paint) ++frames;
    return QWidget::eventFilter(watched, event);
}

}  // namespace menubench
