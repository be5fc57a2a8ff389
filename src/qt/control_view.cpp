/*
 * Builds the Qt side of a control. ControlView::adopt takes the control's widget and gives it the
 * defined name, geometry, font, colours (as a style sheet keyed on the object name), focus policy
 * and enabled and visible state, and hooks two event filters. KeyReporter hands key presses to the
 * model after modelKeyCode and modelModifiers translate them. FontKeeper turns style and resize
 * events into one deferred refreshFont, which shrinks the defined font until the fits_ test passes
 * and copies it to the shared parts; lineFits and lineEditRoom supply such a test for one line of
 * text. makeControlView asks each family of views in turn.
 */
#include "qt/control_view.h"

#include "qt/platform/fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>

namespace qtui {

// Has the view choose its font again once a change of look or size has settled: a new style
// sheet can reset a widget's font while it polishes the widget's children, after the widget has
// been told of the change.
class FontKeeper final : public QObject {
public:
    FontKeeper(ControlView& view, QObject* parent) : QObject(parent), view_(view) {}

    void watch(QObject* object) { object->installEventFilter(this); }

    // Only style changes and resizes can alter the font or the room for text. The base filter's
    // result is returned, so every event still reaches the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::Resize) schedule();
        return QObject::eventFilter(watched, event);
    }

private:
    // pending_ folds a burst of events into one refresh. The zero-delay timer runs once control is
    // back in the event loop, after a new style sheet has finished polishing the children. Because
    // the timer is bound to this object, it is dropped if the keeper is destroyed first.
    void schedule() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            view_.refreshFont();
        });
    }

    ControlView& view_;
    bool pending_ = false;
};

namespace {

// Each channel is written as two lower-case hex digits, padded with zero: red 8, green 255, blue 0
// gives "#08ff00".
QString cssColor(const ui::Color& color) {
    return QStringLiteral("#%1%2%3")
        .arg(color.red, 2, 16, QLatin1Char('0'))
        .arg(color.green, 2, 16, QLatin1Char('0'))
        .arg(color.blue, 2, 16, QLatin1Char('0'));
}

// Passes the keys pressed in a widget to the control's key-down handler before the widget
// processes them itself.
class KeyReporter final : public QObject {
public:
    KeyReporter(ControlView& view, QObject* parent) : QObject(parent), view_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The model sees the key only while the view is attached. The event is not eaten, so the
        // widget handles the key after the model has been told.
        if (event->type() == QEvent::KeyPress && view_.attached()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            view_.control().reportKeyDown(modelKeyCode(key->key()),
                                          modelModifiers(key->modifiers()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ControlView& view_;
};

} // namespace

// An empty text always fits. With byAdvance, the advance plus the reserved width must fit the
// rect's width; otherwise the ink box, placed as the alignment puts it, must lie within the rect
// give or take the tolerances. The line is centred vertically: for a rect with top 0 and height
// 20, a font height of 16 and an ascent of 12, the baseline is 0 + 2 + 12 = 14. A centred text
// with advance 60 in a rect from 0 to 100 starts at 20.
bool lineFits(const QFont& font, const QString& text, const TextRoom& room) {
    if (text.isEmpty()) return true;
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(text);
    if (room.byAdvance && advance + room.reserved > room.rect.width()) return false;
    // Glyph boxes come rounded out to whole pixels, and an antialiased edge may touch the border:
    // a pixel across and two up or down are still whole glyphs.
    constexpr qreal kAcross = 1;
    constexpr qreal kUpDown = 2;
    const QRectF ink = metrics.tightBoundingRect(text);
    qreal start = room.rect.left();
    if (room.alignment & Qt::AlignHCenter)
        start += (room.rect.width() - advance) / 2;
    else if (room.alignment & Qt::AlignRight)
        start = room.rect.right() - advance;
    const qreal baseline =
        room.rect.top() + (room.rect.height() - metrics.height()) / 2 + metrics.ascent();
    // When byAdvance is set, the advance test above was the whole horizontal check.
    const bool across = room.byAdvance || (start + ink.left() >= room.rect.left() - kAcross &&
                                           start + ink.right() <= room.rect.right() + kAcross);
    return across && baseline + ink.top() >= room.rect.top() - kUpDown &&
           baseline + ink.bottom() <= room.rect.bottom() + kUpDown;
}

// Fills in the same style option a line edit builds for itself, so the style reports the same
// contents rect; the edit's own text margins are then taken off.
TextRoom lineEditRoom(const QLineEdit* edit) {
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = edit->rect();
    panel.lineWidth = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit)
                          : 0;
    panel.state |= QStyle::State_Sunken;
    if (edit->isReadOnly()) panel.state |= QStyle::State_ReadOnly;
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, edit)
                               .marginsRemoved(edit->textMargins());
    // A line edit keeps two pixels either side of its text and scrolls it unless the text, one
    // pixel and the caret fit.
    return {QRectF(contents.adjusted(2, 0, -2, 0)), edit->alignment(), true, 2};
}

Qt::Alignment horizontalAlignment(ui::Alignment alignment) {
    switch (alignment) {
    case ui::Alignment::Center:
        return Qt::AlignHCenter;
    case ui::Alignment::Right:
        return Qt::AlignRight;
    case ui::Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Return and keypad Enter both give kKeyEnter. F1 to F24 map onto consecutive codes from 112, so
// F5 gives 116. Keys from space to tilde keep Qt's code, which is their ASCII code. Any other key
// gives 0.
int modelKeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ui::kKeyEnter;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde) return qtKey; // letters upper case
    return 0;
}

// Only Ctrl, Shift and Alt are carried over; any other modifier is dropped.
int modelModifiers(Qt::KeyboardModifiers modifiers) {
    int bits = 0;
    if (modifiers & Qt::ControlModifier) bits |= ui::kModifierCtrl;
    if (modifiers & Qt::ShiftModifier) bits |= ui::kModifierShift;
    if (modifiers & Qt::AltModifier) bits |= ui::kModifierAlt;
    return bits;
}

// The keeper refers back to this view and its pending timer would call it, so it goes with the
// view instead of being left to the widget.
ControlView::~ControlView() {
    delete fontKeeper_;
}

// Enabled and visible changes are handled here for every kind of view; every other change is left
// to the subclass's show. Nothing happens before a widget is adopted.
void ControlView::update(ui::Change change) {
    if (!widget_) return;
    switch (change) {
    case ui::Change::Disabled:
        widget_->setEnabled(!control_.disabled());
        break;
    case ui::Change::Visible:
        widget_->setVisible(control_.visible());
        break;
    default:
        show(change);
    }
}

// Once detached, the handlers' attached() checks fail, and neither the widget nor any of its
// descendants emits signals.
void ControlView::detach() {
    attached_ = false;
    if (!widget_) return;
    widget_->blockSignals(true);
    for (QObject* child : widget_->findChildren<QObject*>())
        child->blockSignals(true);
}

void ControlView::adopt(QWidget* widget, QWidget* keySource) {
    widget_ = widget;
    const ui::ControlDef& def = control_.definition();
    widget->setObjectName(QString::fromStdString(def.name));
    widget->setGeometry(def.rect.left, def.rect.top, def.rect.width, def.rect.height);

    // The widget's inherited font supplies the family and the rest; the definition sets only the
    // size, boldness and, when decorative, the families. This font is also the largest that
    // refreshFont will use.
    definedFont_ = widget->font();
    definedFont_.setPixelSize(def.font.pixelSize);
    definedFont_.setBold(def.font.bold);
    if (def.font.decorative)
        definedFont_.setFamilies(decorativeFamilies());
    widget->setFont(definedFont_);
    fontKeeper_ = new FontKeeper(*this, widget);
    fontKeeper_->watch(widget);

    QString style;
    if (def.textColor && def.kind != ui::ControlKind::ShapeBox)
        style += QStringLiteral("color: %1;").arg(cssColor(*def.textColor));
    if (def.backgroundColor)
        style += QStringLiteral("background-color: %1;").arg(cssColor(*def.backgroundColor));
    // A shape box is filled with its text colour, or grey when none is given. The "#name" selector
    // makes the rules apply only to widgets with this object name, so the children keep their own
    // look.
    if (def.kind == ui::ControlKind::ShapeBox)
        style += QStringLiteral("background-color: %1; border: none;")
                     .arg(cssColor(def.textColor.value_or(ui::Color::rgb(0x808080))));
    if (!style.isEmpty())
        widget->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(widget->objectName(), style));

    widget->setFocusPolicy(def.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    widget->setEnabled(!control_.disabled());
    widget->setVisible(control_.visible());
    // Keys are watched on keySource when one is given, such as an inner editor. The reporter is
    // parented to that widget, so it lasts exactly as long as the widget does.
    QWidget* source = keySource ? keySource : widget;
    source->installEventFilter(new KeyReporter(*this, source));
}

// Each refresh starts again from the defined font, so a widget that grows gets its larger text
// back. The floor is the smaller of the defined size and kReadablePixels; a defined size already
// below kReadablePixels is never shrunk. At the floor the text is used even if it still does not
// fit.
void ControlView::refreshFont() {
    if (!widget_) return;
    QFont font = definedFont_;
    if (fits_) {
        const int smallest = std::min(definedFont_.pixelSize(), kReadablePixels);
        while (font.pixelSize() > smallest && !fits_(font))
            font.setPixelSize(font.pixelSize() - 1);
    }
    if (widget_->font() != font) widget_->setFont(font);
    // Parts that have since been deleted, such as rebuilt group headers, have null pointers and
    // are dropped here.
    std::erase_if(fontParts_, [](const QPointer<QWidget>& part) { return part.isNull(); });
    for (const QPointer<QWidget>& part : fontParts_)
        if (part->font() != font) part->setFont(font);
}

void ControlView::fitFont(std::function<bool(const QFont&)> fits) {
    fits_ = std::move(fits);
    refreshFont();
}

// The part is also watched, so its own resizes and style changes bring a refresh.
void ControlView::shareFont(QWidget* part) {
    fontParts_.emplace_back(part);
    watchRoom(part);
    refreshFont();
}

void ControlView::watchRoom(QObject* object) {
    if (fontKeeper_) fontKeeper_->watch(object);
}

// The first factory that returns a view wins. makeListView returns null for kinds it does not
// know, so an unknown kind gives null.
std::unique_ptr<ControlView> makeControlView(ui::Control& control, QWidget* container) {
    if (auto view = makeStaticView(control, container)) return view;
    if (auto view = makeEntryView(control, container)) return view;
    if (auto view = makeChartView(control, container)) return view;
    return makeListView(control, container);
}

} // namespace qtui
