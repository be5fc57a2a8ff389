/*
 * Controls of an open window keep their own state, seeded from a copy of their definition, and
 * report each change to the window through notify as a Change value. The user… operations first
 * check acceptsInput (enabled, visible and the window taking input) and then raise the handlers in
 * definition_.on; setters called by handlers only notify. ItemList calls the virtual
 * selectionWritten after every write of its selection, which ComboBox uses to keep its edit text
 * in step. ListView keeps rows in a RowStore, its selection as a set of row indices shifted on
 * each insert or delete, and row colours by index.
 */
#include "ui/controls.h"

#include "support/gbk.h"
#include "support/text_rules.h"
#include "support/utf8.h"
#include "ui/desktop.h"
#include "ui/window.h"

#include <algorithm>
#include <utility>

namespace ui {
namespace {

// The sign is checked before the cast, so -1 is never turned into a huge unsigned index that might
// pass.
template <typename Container> bool inRange(const Container& items, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < items.size();
}

// Lengths are limited as the ANSI edit box limits them: in bytes of the GBK form.
std::size_t gbkLength(std::string_view text) {
    // When the text cannot be converted, its UTF-8 byte count stands in.
    const auto gbk = support::utf8ToGbk(text);
    return gbk ? gbk->size() : text.size();
}

// The characters an edit put in: what lies between the part it kept at the front and the part
// it kept at the end, cut at character boundaries.
std::string_view insertedPart(std::string_view before, std::string_view after) {
    // UTF-8 continuation bytes have the form 10xxxxxx.
    const auto isContinuation = [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    };
    // Length of the common prefix. For "ab" edited to "aXb", front stops at 1.
    std::size_t front = 0;
    while (front < before.size() && front < after.size() && before[front] == after[front])
        ++front;
    // A prefix can end inside a multi-byte character: "é" (C3 A9) edited to "è" (C3 A8) matches
    // one byte, so front steps back to 0 and the whole "è" counts as inserted.
    while (front > 0 && front < after.size() && isContinuation(after[front]))
        --front;
    // The suffix is limited to what the prefix did not take, so the two never overlap: "aa" edited
    // to "aaa" gives front 2 and back 0, and the inserted part is "a".
    std::size_t back = 0;
    while (back < before.size() - front && back < after.size() - front &&
           before[before.size() - 1 - back] == after[after.size() - 1 - back])
        ++back;
    // after.size() - back is the first byte of the kept tail; while it is a continuation byte the
    // tail shrinks, so the cut falls at a character start.
    while (back > 0 && isContinuation(after[after.size() - back]))
        --back;
    // A pure deletion yields an empty part.
    return after.substr(front, after.size() - front - back);
}

// Shifts the selected rows at or after `row` by `by`, dropping a row that is deleted.
std::set<int> shiftSelection(const std::set<int>& selected, int row, int by) {
    // An insertion (by > 0) moves every index at or past row up; a deletion drops row itself and
    // moves later ones down. {1,3,5} with row 3 and by -1 gives {1,4}; with by 1 it gives {1,4,6}.
    std::set<int> shifted;
    for (const int index : selected) {
        if (index < row)
            shifted.insert(index);
        else if (by > 0)
            shifted.insert(index + by);
        else if (index > row)
            shifted.insert(index + by);
    }
    return shifted;
}

} // namespace

// Control

Control::Control(Window& window, const ControlDef& definition)
    : definition_(definition), window_(window), disabled_(definition.disabled),
      visible_(definition.visible) {}

// Only an actual change is reported.
void Control::setDisabled(bool value) {
    if (disabled_ == value) return;
    disabled_ = value;
    notify(Change::Disabled);
}

void Control::setVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    notify(Change::Visible);
}

// The handler runs before the control's own processing, and neither runs when the control cannot
// take input.
void Control::userPressKey(int key, int modifiers) {
    if (!acceptsInput()) return;
    if (definition_.on.keyDown) definition_.on.keyDown(key, modifiers);
    processKey(key, modifiers);
}

void Control::reportKeyDown(int key, int modifiers) {
    if (acceptsInput() && definition_.on.keyDown) definition_.on.keyDown(key, modifiers);
}

void Control::notify(Change change) {
    window_.controlChanged(*this, change);
}

// A control in a window that is not taking input refuses input even when it is itself enabled and
// visible.
bool Control::acceptsInput() const {
    return !disabled_ && visible_ && window_.acceptsInput();
}

void Control::processKey(int, int) {}

// Label and Button

Label::Label(Window& window, const ControlDef& definition)
    : Control(window, definition), caption_(definition.caption) {}

void Label::setCaption(std::string_view text) {
    caption_ = text;
    notify(Change::Caption);
}

void Button::userClick() {
    if (!acceptsInput()) return;
    if (definition_.on.clicked) definition_.on.clicked();
}

// EditBox

EditBox::EditBox(Window& window, const ControlDef& definition)
    : Control(window, definition), content_(definition.caption) {}

// content-changed is raised here even for the same text and even when a handler made the change.
void EditBox::setContent(std::string_view text) {
    content_ = text;
    notify(Change::Content);
    if (definition_.on.contentChanged) definition_.on.contentChanged();
}

// Only the inserted characters are judged one by one, through acceptsCharacter and not
// acceptsTyped, because the length is judged on the whole result below.
bool EditBox::userEdit(std::string_view text) {
    if (!acceptsInput() || definition_.inputMode == InputMode::ReadOnly) return false;
    const std::string_view inserted = insertedPart(content_, text);
    for (std::size_t offset = 0; offset < inserted.size();) {
        const auto decoded = support::decodeUtf8(inserted, offset);
        // A byte that does not decode is judged as a one-byte character.
        const std::size_t length = decoded ? decoded->length : 1;
        if (!acceptsCharacter(inserted.substr(offset, length))) return false;
        offset += length;
    }
    const auto limit = static_cast<std::size_t>(definition_.maxLength);
    // The limit is checked only when the text grew, so an edit that shortens an over-long text is
    // let through. With a limit of 4, "abcd" edited to "abcde" is refused.
    if (limit != 0 && text.size() > content_.size() && gbkLength(text) > limit) return false;
    setContent(text);
    return true;
}

// Each character is judged on its own against the content so far: a refused one is skipped, later
// ones may still go in, and each accepted one raises content-changed separately.
void EditBox::userType(std::string_view characters) {
    for (std::size_t offset = 0; offset < characters.size();) {
        const auto decoded = support::decodeUtf8(characters, offset);
        const std::size_t length = decoded ? decoded->length : 1;
        const std::string_view character = characters.substr(offset, length);
        offset += length;
        if (acceptsTyped(character)) setContent(content_ + std::string(character));
    }
}

bool EditBox::acceptsTyped(std::string_view character) const {
    if (!acceptsInput() || definition_.inputMode == InputMode::ReadOnly) return false;
    if (!acceptsCharacter(character)) return false;
    const auto limit = static_cast<std::size_t>(definition_.maxLength);
    // GBK holds a Chinese character in two bytes: with a limit of 4 and "中" in the box, "文" fits
    // (2 + 2) and a third character does not.
    return limit == 0 || gbkLength(content_) + gbkLength(character) <= limit;
}

bool EditBox::acceptsCharacter(std::string_view character) const {
    if (!support::isGbkText(character)) return false;
    // A line break is any of the three forms and is let in only by a multi-line box.
    if (character == "\r\n" || character == "\r" || character == "\n") return definition_.multiLine;
    if (definition_.inputMode != InputMode::WholeNumber) return true;
    // A whole-number box accepts a minus anywhere, not just at the front.
    return character.size() == 1 &&
           ((character[0] >= '0' && character[0] <= '9') || character[0] == '-');
}

void EditBox::processKey(int key, int) {
    // A multi-line box takes Enter as a line break, written as the edit box writes it.
    if (key == kKeyEnter && definition_.multiLine && acceptsTyped("\r\n"))
        setContent(content_ + "\r\n");
}

// ComboBox and ListBox

ItemList::ItemList(Window& window, const ControlDef& definition)
    : Control(window, definition), items_(definition.items),
      selection_(inRange(definition.items, definition.selection) ? definition.selection : -1) {}

// Returns the index of the new item, which is always the last.
int ItemList::addItem(std::string_view text) {
    items_.emplace_back(text);
    notify(Change::Items);
    return itemCount() - 1;
}

void ItemList::clearItems() {
    items_.clear();
    // Cleared items leave no selection, and selectionWritten lets a ComboBox empty its edit text.
    selection_ = -1;
    notify(Change::Items);
    selectionWritten();
}

std::string ItemList::itemText(int index) const {
    return inRange(items_, index) ? items_[static_cast<std::size_t>(index)] : std::string();
}

void ItemList::setSelection(int index) {
    // With 3 items, 7 selects item 2 and -5 selects none; with no items the range is -1 to -1, so
    // only -1 results.
    selection_ = std::clamp(index, -1, itemCount() - 1);
    notify(Change::Selection);
    selectionWritten();
}

void ItemList::userPick(int index) {
    // Unlike setSelection, an index out of range is ignored rather than clamped.
    if (!acceptsInput() || !inRange(items_, index)) return;
    selection_ = index;
    notify(Change::Selection);
    selectionWritten();
    if (definition_.on.selectionChanged) definition_.on.selectionChanged();
}

// ItemList is built first, so selection() is already checked against the items here.
ComboBox::ComboBox(Window& window, const ControlDef& definition)
    : ItemList(window, definition),
      editText_(selection() >= 0 ? itemText(selection()) : definition.caption) {}

std::string ComboBox::content() const {
    return type() == ComboType::DropDownList ? itemText(selection()) : editText_;
}

void ComboBox::setContent(std::string_view text) {
    if (type() == ComboType::DropDownList) {
        // The first item with exactly that text is selected; text matching none selects nothing,
        // and selectionWritten leaves a drop-down list's text alone.
        const auto found = std::find(items().begin(), items().end(), text);
        setSelection(found == items().end() ? -1 : static_cast<int>(found - items().begin()));
        return;
    }
    editText_ = text;
    notify(Change::Content);
}

void ComboBox::userEdit(std::string_view text) {
    // Editing the text changes no selection and raises no handler.
    if (!acceptsInput() || type() == ComboType::DropDownList || !support::isGbkText(text)) return;
    editText_ = text;
    notify(Change::Content);
}

void ComboBox::selectionWritten() {
    // Choosing an item, or none, writes the box's text as the edit field of a drop-down does.
    if (type() == ComboType::DropDownList) return;
    // With no selection itemText returns an empty string, so the edit text is cleared.
    editText_ = itemText(selection());
    notify(Change::Content);
}

// ChkListBox

ChkListBox::ChkListBox(Window& window, const ControlDef& definition)
    : Control(window, definition), items_(definition.items), ticked_(items_.size(), false) {}

std::string ChkListBox::itemText(int index) const {
    return inRange(items_, index) ? items_[static_cast<std::size_t>(index)] : std::string();
}

bool ChkListBox::itemTicked(int index) const {
    return inRange(ticked_, index) && ticked_[static_cast<std::size_t>(index)];
}

void ChkListBox::setItemTicked(int index, bool ticked) {
    if (!inRange(ticked_, index)) return;
    ticked_[static_cast<std::size_t>(index)] = ticked;
    notify(Change::Ticks);
}

void ChkListBox::setItems(std::vector<std::string> items) {
    items_ = std::move(items);
    ticked_.assign(items_.size(), false);
    notify(Change::Items);
}

void ChkListBox::userToggle(int index) {
    // An index out of range reads as not ticked, and setItemTicked then ignores it.
    userSetTicked(index, !itemTicked(index));
}

void ChkListBox::userSetTicked(int index, bool ticked) {
    if (acceptsInput()) setItemTicked(index, ticked);
}

// DatePicker

DatePicker::DatePicker(Window& window, const ControlDef& definition)
    : Control(window, definition),
      value_(window.desktop() ? support::toDateTime(window.desktop()->clock().now()) : 0.0) {}

void DatePicker::setValue(support::DateTime value) {
    value_ = value;
    notify(Change::Value);
}

void DatePicker::userChoose(support::DateTime value) {
    if (!acceptsInput()) return;
    setValue(value);
}

// ProgressBar

void ProgressBar::setPercent(int percent) {
    // 150 is kept as 100 and -3 as 0; a value that clamps to the current one reports nothing.
    const int kept = std::clamp(percent, 0, 100);
    if (kept == percent_) return;
    percent_ = kept;
    notify(Change::Value);
}

// Chart

void Chart::show(ChartKind kind, std::string title, std::vector<ChartPoint> points) {
    kind_ = kind;
    title_ = std::move(title);
    points_ = std::move(points);
    notify(Change::Content);
}

void Chart::clear() {
    // The chart kind stays as it was.
    title_.clear();
    points_.clear();
    notify(Change::Content);
}

// Timer

void Timer::tick() {
    // Unlike user input this does not look at visibility or at whether the window takes input: a
    // hidden timer in an open window still ticks.
    if (disabled() || !window().isOpen()) return;
    if (definition_.on.tick) definition_.on.tick();
}

// StatusBar

StatusBar::StatusBar(Window& window, const ControlDef& definition) : Control(window, definition) {
    for (const StatusPart& part : definition.parts)
        texts_.push_back(part.text);
}

std::string StatusBar::partText(int part) const {
    return inRange(texts_, part) ? texts_[static_cast<std::size_t>(part)] : std::string();
}

void StatusBar::setPartText(int part, std::string_view text) {
    if (!inRange(texts_, part)) return;
    texts_[static_cast<std::size_t>(part)] = text;
    notify(Change::Parts);
}

// ToolBar

void ToolBar::userClickButton(int index) {
    // The index counts separators too, so it matches the position in buttons().
    if (!acceptsInput() || !inRange(buttons(), index)) return;
    if (buttons()[static_cast<std::size_t>(index)].separator) return;
    if (definition_.on.buttonClicked) definition_.on.buttonClicked(index);
}

// ListView

ListView::ListView(Window& window, const ControlDef& definition) : Control(window, definition) {
    // Rows given in the definition are added at the end one after another, each cell written
    // through rows_.set.
    for (const auto& sample : definition.rows) {
        const std::size_t row = rows_.size();
        rows_.insert(row, sample.size(), {});
        for (std::size_t column = 0; column < sample.size(); ++column)
            rows_.set(row, column, sample[column]);
    }
}

int ListView::insertRow(int position, std::string_view text) {
    // A position below 0 or past the end appends: with 3 rows, position 5 becomes 3.
    const int row = position < 0 || position > rowCount() ? rowCount() : position;
    // Only the first cell gets the text.
    rows_.insert(static_cast<std::size_t>(row), cellCount(), {text});
    selected_ = shiftSelection(selected_, row, 1);
    // rowColors_ reaches only as far as the last coloured row, so a row inserted past it needs no
    // slot.
    if (static_cast<std::size_t>(row) < rowColors_.size())
        rowColors_.insert(rowColors_.begin() + row, std::nullopt);
    notify(Change::Rows);
    return row;
}

ListView::RowBurst::~RowBurst() {
    // One Rows notice for the whole burst, and none when nothing was added.
    if (added_) list_.notify(Change::Rows);
}

int ListView::RowBurst::add(std::initializer_list<std::string_view> cells) {
    added_ = true;
    // Rows added here raise nothing until the burst ends.
    list_.rows_.insert(list_.rows_.size(), list_.cellCount(), cells);
    return list_.rowCount() - 1;
}

void ListView::setCellText(int row, int column, std::string_view text) {
    // Column 0 is writable even when no columns are defined, matching cellCount.
    if (!inRange(rows_, row) || column < 0 || column >= std::max(columnCount(), 1)) return;
    rows_.set(static_cast<std::size_t>(row), static_cast<std::size_t>(column), text);
    notify(Change::Cells);
}

std::string ListView::cellText(int row, int column) const {
    if (!inRange(rows_, row)) return {};
    // The position is worked out on each read, so it overrides any text stored in that column.
    if (column == numberColumn_) return support::numberText(row + 1);
    return column < 0 ? std::string()
                      : std::string(rows_.cell(static_cast<std::size_t>(row),
                                               static_cast<std::size_t>(column)));
}

void ListView::numberRowsIn(int column) {
    numberColumn_ = column;
    notify(Change::Cells);
}

void ListView::setRowImage(int, int) {
    // The screens' lists carry no image list, so a row image shows nothing.
}

void ListView::setRowTextColor(int row, Color color) {
    if (!inRange(rows_, row)) return;
    // Rows between the old end and this one get no colour.
    if (rowColors_.size() <= static_cast<std::size_t>(row))
        rowColors_.resize(static_cast<std::size_t>(row) + 1);
    rowColors_[static_cast<std::size_t>(row)] = color;
    notify(Change::Cells);
}

std::optional<Color> ListView::rowTextColor(int row) const {
    // Rows past the vector have no colour of their own.
    if (row < 0 || static_cast<std::size_t>(row) >= rowColors_.size()) return std::nullopt;
    return rowColors_[static_cast<std::size_t>(row)];
}

void ListView::deleteRow(int row) {
    if (!inRange(rows_, row)) return;
    // The selection and colours below are shifted in step with the rows, so indices keep pointing
    // at the same rows.
    rows_.erase(static_cast<std::size_t>(row));
    selected_ = shiftSelection(selected_, row, -1);
    if (static_cast<std::size_t>(row) < rowColors_.size())
        rowColors_.erase(rowColors_.begin() + row);
    notify(Change::Rows);
}

void ListView::deleteAllRows() {
    rows_.clear();
    selected_.clear();
    rowColors_.clear();
    notify(Change::Rows);
}

std::string ListView::columnTitle(int column) const {
    return inRange(definition_.columns, column)
               ? definition_.columns[static_cast<std::size_t>(column)].title
               : std::string();
}

int ListView::selectedRow() const {
    // The set is ordered, so this is the lowest selected index.
    return selected_.empty() ? -1 : *selected_.begin();
}

void ListView::userClickRow(int row, int modifiers) {
    if (!acceptsInput()) return;
    // A click off the rows clears the selection; Ctrl in a multi-select list toggles the row; any
    // other click selects only that row. clicked is raised in every case.
    if (!inRange(rows_, row))
        selected_.clear();
    else if (definition_.multiSelect && (modifiers & kModifierCtrl) != 0 && selected_.contains(row))
        selected_.erase(row);
    else if (definition_.multiSelect && (modifiers & kModifierCtrl) != 0)
        selected_.insert(row);
    else
        selected_ = {row};
    notify(Change::Selection);
    if (definition_.on.clicked) definition_.on.clicked();
}

void ListView::userSelect(const std::set<int>& rows) {
    if (!acceptsInput()) return;
    selected_.clear();
    // Rows out of range are skipped; a single-select list keeps only the lowest valid row, since
    // the set is walked in ascending order.
    for (const int row : rows) {
        if (!inRange(rows_, row)) continue;
        selected_.insert(row);
        if (!definition_.multiSelect) break;
    }
    notify(Change::Selection);
}

void ListView::clearSelection() {
    selected_.clear();
    notify(Change::Selection);
}

void ListView::release() {
    // Rows and selection go without a notice, as the window is closed.
    rows_.release();
    selected_.clear();
}

// OutlookBar

OutlookBar::OutlookBar(Window& window, const ControlDef& definition)
    : Control(window, definition), groups_(definition.groups) {}

const OutlookGroup* OutlookBar::groupAt(int group) const {
    // With no current group, kCurrentGroup maps to -1 and so finds nothing.
    const int index = group == kCurrentGroup ? currentGroup_ : group;
    return inRange(groups_, index) ? &groups_[static_cast<std::size_t>(index)] : nullptr;
}

OutlookGroup* OutlookBar::groupAt(int group) {
    // The non-const form reuses the const lookup; the groups it points into belong to this object
    // and are not const.
    return const_cast<OutlookGroup*>(std::as_const(*this).groupAt(group));
}

int OutlookBar::addGroup(std::string_view text) {
    groups_.push_back(OutlookGroup{std::string(text), {}});
    notify(Change::Groups);
    return groupCount() - 1;
}

int OutlookBar::addItem(std::string_view text, int group) {
    // A missing group yields -1 and adds nothing.
    OutlookGroup* target = groupAt(group);
    if (!target) return -1;
    target->items.emplace_back(text);
    notify(Change::Groups);
    return static_cast<int>(target->items.size()) - 1;
}

void OutlookBar::deleteItems(int item, int group) {
    OutlookGroup* target = groupAt(group);
    if (!target || (item != -1 && !inRange(target->items, item))) return;
    // currentItem_ is adjusted only when the current group loses items: with item 3 current,
    // deleting item 1 makes it 2 and deleting item 3 clears it.
    if (target == groupAt(kCurrentGroup)) {
        if (item == -1 || item == currentItem_)
            currentItem_ = -1;
        else if (item < currentItem_)
            --currentItem_;
    }
    if (item == -1)
        target->items.clear();
    else
        target->items.erase(target->items.begin() + item);
    notify(Change::Groups);
}

int OutlookBar::itemCount(int group) const {
    const OutlookGroup* target = groupAt(group);
    return target ? static_cast<int>(target->items.size()) : 0;
}

std::string OutlookBar::groupText(int group) const {
    return inRange(groups_, group) ? groups_[static_cast<std::size_t>(group)].text : std::string();
}

std::string OutlookBar::itemText(int item, int group) const {
    const OutlookGroup* target = groupAt(group);
    return target && inRange(target->items, item) ? target->items[static_cast<std::size_t>(item)]
                                                  : std::string();
}

void OutlookBar::removeAll() {
    groups_.clear();
    currentGroup_ = -1;
    currentItem_ = -1;
    notify(Change::Groups);
}

void OutlookBar::setCurrentGroup(int group) {
    // An out-of-range group opens none, and no item stays chosen either way.
    currentGroup_ = inRange(groups_, group) ? group : -1;
    currentItem_ = -1;
    notify(Change::CurrentGroup);
}

void OutlookBar::userChooseGroup(int group) {
    if (!acceptsInput() || !inRange(groups_, group)) return;
    // The group is opened before the handler runs, so the handler sees it as current.
    setCurrentGroup(group);
    if (definition_.on.groupClicked) definition_.on.groupClicked(group);
}

void OutlookBar::userChooseItem(int item) {
    // The item is checked against the open group's item count; nothing happens with no group open.
    if (!acceptsInput() || !inRange(groups_, currentGroup_) || item < 0 || item >= itemCount())
        return;
    currentItem_ = item;
    notify(Change::CurrentGroup);
    if (definition_.on.itemClicked) definition_.on.itemClicked(currentGroup_, item);
}

} // namespace ui
