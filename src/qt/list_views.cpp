/*
 * Views for list-like controls. ListBoxView and ChkListBoxView use a QListWidget; ListViewView
 * puts a lazily read table model into a QTableView; OutlookBarView builds a column of group
 * buttons with a list under the open group. Each constructor creates its widget under the
 * container and connects the user's actions to the control's user* methods, which are called only
 * while attached; it then adopts the widget and shows the initial content. show writes model
 * changes back into the widget behind a signal blocker or a syncing flag, so these writes are not
 * reported as the user's own. makeListView chooses the view by the control's kind.
 */
#include "qt/control_view.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qtui {
namespace {

class ListBoxView final : public ControlView {
public:
    ListBoxView(ui::ListBox& list, QWidget* container) : ControlView(list), list_(list) {
        auto* widget = new QListWidget(container);
        QObject::connect(widget, &QListWidget::currentRowChanged, [this](int row) {
            if (attached()) list_.userPick(row);
        });
        adopt(widget);
        show(ui::Change::Items);
    }

protected:
    // When the count is unchanged the items are renamed in place; otherwise the list is cleared
    // and refilled. The blocker stops both the refill and setCurrentRow from reaching userPick as
    // a pick.
    void show(ui::Change) override {
        auto* widget = static_cast<QListWidget*>(this->widget());
        const QSignalBlocker blocker(widget);
        if (widget->count() != list_.itemCount()) {
            widget->clear();
            for (const std::string& item : list_.items())
                widget->addItem(toQString(item));
        } else {
            for (int i = 0; i < list_.itemCount(); ++i)
                widget->item(i)->setText(toQString(list_.itemText(i)));
        }
        widget->setCurrentRow(list_.selection());
    }

private:
    ui::ListBox& list_;
};

class ChkListBoxView final : public ControlView {
public:
    ChkListBoxView(ui::ChkListBox& list, QWidget* container) : ControlView(list), list_(list) {
        auto* widget = new QListWidget(container);
        QObject::connect(widget, &QListWidget::itemChanged, [this, widget](QListWidgetItem* item) {
            if (!attached()) return;
            list_.userSetTicked(widget->row(item), item->checkState() == Qt::Checked);
            // Re-reading the ticks from the control runs inside the item's own change, but the
            // blocker in show keeps the writes from emitting itemChanged again.
            show(ui::Change::Ticks); // a refused tick is taken back
        });
        adopt(widget);
        show(ui::Change::Items);
    }

protected:
    // The items are rebuilt only on an Items change; every change re-applies all the ticks from
    // the model.
    void show(ui::Change change) override {
        auto* widget = static_cast<QListWidget*>(this->widget());
        const QSignalBlocker blocker(widget);
        if (change == ui::Change::Items) {
            widget->clear();
            for (int i = 0; i < list_.itemCount(); ++i) {
                auto* item = new QListWidgetItem(toQString(list_.itemText(i)), widget);
                // The items can be ticked and selected, but not edited.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            }
        }
        for (int i = 0; i < widget->count(); ++i)
            widget->item(i)->setCheckState(list_.itemTicked(i) ? Qt::Checked : Qt::Unchecked);
    }

private:
    ui::ChkListBox& list_;
};

// The rows of a ListView as a table model. It reads the control's cells as they are asked for,
// so a list of a hundred thousand orders costs nothing until it is scrolled to.
class RowsModel final : public QAbstractTableModel {
public:
    // The row count is cached so that the view's count changes only between beginResetModel and
    // endResetModel, as a Qt model must report it; cells are still read live.
    RowsModel(ui::ListView& list, QObject* parent)
        : QAbstractTableModel(parent), list_(list), rows_(list.rowCount()) {}

    // Rows come and go in bursts while a handler fills the list; the view learns the new count
    // once the burst is over.
    void reload() {
        beginResetModel();
        rows_ = list_.rowCount();
        endResetModel();
    }

    // A flat table: no index has children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : list_.columnCount();
    }

    // Cells are read on demand for each role asked. A row without its own colour returns an empty
    // variant, and the view uses its default colour.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole) return toQString(list_.cellText(index.row(), index.column()));
        if (role == Qt::TextAlignmentRole) return alignment(index.column());
        if (role == Qt::ForegroundRole)
            if (const auto color = list_.rowTextColor(index.row()))
                return QColor(color->red, color->green, color->blue);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal) return {};
        if (role == Qt::DisplayRole) return toQString(list_.columnTitle(section));
        if (role == Qt::TextAlignmentRole) return alignment(section);
        return {};
    }

private:
    // A column beyond those defined gets no alignment, and the view uses its default; a Right
    // column gives AlignRight | AlignVCenter.
    QVariant alignment(int column) const {
        const auto& columns = list_.definition().columns;
        if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return {};
        return QVariant::fromValue(
            horizontalAlignment(columns[static_cast<std::size_t>(column)].alignment) |
            Qt::AlignVCenter);
    }

    ui::ListView& list_;
    int rows_;
};

// A row is one line high: a remark keeps its line break in the list, and shows it as a space.
class OneLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // CRLF is replaced first, so it becomes a single space: "a\r\nb" shows as "a b", not with two
    // spaces. Values that are not strings are shown as the base delegate shows them.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        if (value.typeId() != QMetaType::QString)
            return QStyledItemDelegate::displayText(value, locale);
        QString text = value.toString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return text;
    }
};

class ListViewView final : public ControlView, public QObject {
public:
    ListViewView(ui::ListView& list, QWidget* container) : ControlView(list), list_(list) {
        auto* table = new QTableView(container);
        // Parented to the table, so it is deleted with it.
        model_ = new RowsModel(list, table); // the table owns it
        const ui::ControlDef& def = list.definition();
        table->setModel(model_);
        table->setItemDelegate(new OneLineDelegate(table));
        table->setSelectionBehavior(def.fullRowSelect ? QAbstractItemView::SelectRows
                                                      : QAbstractItemView::SelectItems);
        table->setSelectionMode(def.multiSelect ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
        table->setShowGrid(def.gridLines);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setWordWrap(false);
        table->verticalHeader()->hide();
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Rows have a fixed height of 22 pixels and are not resized to their contents.
        table->verticalHeader()->setDefaultSectionSize(22);
        table->horizontalHeader()->setSectionsClickable(def.clickableHeaders);
        table->horizontalHeader()->setHighlightSections(false);
        table->horizontalHeader()->setStretchLastSection(false);
        // Columns beyond those defined keep the table's default width.
        for (std::size_t i = 0; i < def.columns.size(); ++i)
            table->setColumnWidth(static_cast<int>(i), def.columns[i].width);
        if (def.showSelectionAlways) {
            // The selection stays as visible when the list loses the focus.
            QPalette palette = table->palette();
            // The active highlight colours are copied over the inactive ones.
            for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
                palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
            table->setPalette(palette);
        }
        // Mouse events land on the viewport, not on the table itself, so the click filter goes
        // there.
        table->viewport()->installEventFilter(this);
        QObject::connect(
            table->selectionModel(), &QItemSelectionModel::selectionChanged, [this, table] {
                // syncing_ is set while showSelection writes the model's selection into the table,
                // so that write is not reported back as a user selection.
                if (!attached() || syncing_) return;
                std::set<int> rows;
                // selectedRows lists only the rows whose every column is selected.
                for (const QModelIndex& index : table->selectionModel()->selectedRows())
                    rows.insert(index.row());
                list_.userSelect(rows);
            });
        adopt(table);
        // The header paints its titles on its viewport, in the viewport's font.
        shareFont(table->horizontalHeader());
        shareFont(table->horizontalHeader()->viewport());
    }

    // A left-button release reports the row under the pointer, or -1 for empty space below the
    // rows, together with the modifiers. The event still goes on to the table.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && attached()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                auto* table = static_cast<QTableView*>(widget());
                const QModelIndex index = table->indexAt(mouse->position().toPoint());
                list_.userClickRow(index.isValid() ? index.row() : -1,
                                   modelModifiers(mouse->modifiers()));
            }
        }
        return QObject::eventFilter(watched, event);
    }

protected:
    // Row and cell changes are folded into one model reset per turn of the event loop, so a
    // handler adding many rows costs one reset. The selection is re-applied after the reset,
    // because a reset clears the table's selection.
    void show(ui::Change change) override {
        if (change == ui::Change::Rows || change == ui::Change::Cells) {
            if (reloadPending_) return;
            reloadPending_ = true;
            QTimer::singleShot(0, this, [this] {
                reloadPending_ = false;
                model_->reload();
                showSelection();
            });
            return;
        }
        // A selection change that arrives while a reload is pending is applied now, and applied
        // again after the reload.
        if (change == ui::Change::Selection) showSelection();
    }

private:
    // Each selected row is selected from column 0 to the last column; std::max keeps a table with
    // no columns at index (row, 0). ClearAndSelect replaces the whole selection. NoUpdate moves
    // the current row without changing what is selected.
    void showSelection() {
        auto* table = static_cast<QTableView*>(widget());
        syncing_ = true;
        QItemSelection selection;
        for (const int row : list_.selectedRows())
            selection.select(model_->index(row, 0),
                             model_->index(row, std::max(0, model_->columnCount({}) - 1)));
        table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        if (list_.selectedRow() >= 0)
            table->selectionModel()->setCurrentIndex(model_->index(list_.selectedRow(), 0),
                                                     QItemSelectionModel::NoUpdate);
        syncing_ = false;
    }

    ui::ListView& list_;
    RowsModel* model_;
    bool reloadPending_ = false;
    bool syncing_ = false;
};

// Group headers in a column; the open group shows its items below its header.
class OutlookBarView final : public ControlView {
public:
    OutlookBarView(ui::OutlookBar& bar, QWidget* container) : ControlView(bar), bar_(bar) {
        auto* widget = new QFrame(container);
        widget->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(1);
        adopt(widget);
        rebuild();
    }

protected:
    void show(ui::Change change) override {
        if (change == ui::Change::Groups || change == ui::Change::CurrentGroup) rebuild();
    }

private:
    // Old parts are hidden at once but deleted later, because rebuild can run from a header's
    // clicked handler while that header is among the parts being removed. Their entries in the
    // shared-font list become null and are pruned on the next refresh.
    void rebuild() {
        auto* layout = static_cast<QVBoxLayout*>(widget()->layout());
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        bool itemsShown = false;
        for (int g = 0; g < bar_.groupCount(); ++g) {
            auto* header = new QPushButton(toQString(bar_.groupText(g)), widget());
            header->setObjectName(QStringLiteral("outlookGroup"));
            header->setCheckable(true);
            header->setChecked(g == bar_.currentGroup());
            header->setFocusPolicy(Qt::NoFocus);
            header->setMinimumHeight(26);
            // Styled widgets do not inherit their parent's font, so each part is given it.
            shareFont(header);
            QObject::connect(header, &QPushButton::clicked, [this, g] {
                if (attached()) bar_.userChooseGroup(g);
                // Clicking a checkable button toggles it; rebuilding resets every header from
                // currentGroup, so a choice the control refused is undone.
                rebuild(); // a header stays pressed only while its group is open
            });
            layout->addWidget(header);
            if (g == bar_.currentGroup()) {
                // The open group's list takes all the spare height under the headers.
                layout->addWidget(itemList(), 1);
                itemsShown = true;
            }
        }
        // With no group open, the stretch keeps the headers packed at the top.
        if (!itemsShown) layout->addStretch(1);
    }

    // A new list is built on each rebuild, filled from the control and given its current item;
    // each click reports the clicked row.
    QListWidget* itemList() {
        auto* items = new QListWidget(widget());
        items->setObjectName(QStringLiteral("outlookItems"));
        shareFont(items);
        for (int i = 0; i < bar_.itemCount(); ++i)
            items->addItem(toQString(bar_.itemText(i)));
        items->setCurrentRow(bar_.currentItem());
        QObject::connect(items, &QListWidget::itemClicked, [this, items](QListWidgetItem* item) {
            if (attached()) bar_.userChooseItem(items->row(item));
        });
        return items;
    }

    ui::OutlookBar& bar_;
};

} // namespace

// Each cast matches the kind checked in its case. Any other kind gives null.
std::unique_ptr<ControlView> makeListView(ui::Control& control, QWidget* container) {
    switch (control.kind()) {
    case ui::ControlKind::ListBox:
        return std::make_unique<ListBoxView>(static_cast<ui::ListBox&>(control), container);
    case ui::ControlKind::ChkListBox:
        return std::make_unique<ChkListBoxView>(static_cast<ui::ChkListBox&>(control), container);
    case ui::ControlKind::ListView:
        return std::make_unique<ListViewView>(static_cast<ui::ListView&>(control), container);
    case ui::ControlKind::OutlookBar:
        return std::make_unique<OutlookBarView>(static_cast<ui::OutlookBar&>(control), container);
    default:
        return nullptr;
    }
}

} // namespace qtui
