/*
 * Lays out bar, line and pie charts as a ChartDrawing: the plot, pie and legend rectangles, grid
 * lines, bars, the polyline, slice angles and colours, and every text with its box and font, all
 * computed from the values, the widget's size, its font and its palette. layOutChart sets the
 * colours and values and places the title, then hands the remaining area to the layout for the
 * chart's kind; the axis helpers choose round tick steps, and pieAnglesFor turns values into
 * angles. ChartWidget lays out again whenever the data, size, palette or font changes, and its
 * paintEvent only paints the stored drawing. ChartView feeds a ui::Chart model's kind, title and
 * points to that widget.
 */
#include "qt/chart_view.h"

#include "qt/control_view.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qtui {
namespace {

// Space left around the whole chart, below the title, and between the pie's room and its legend.
constexpr qreal kMargin = 12;
// The small spacing between texts, bars and the plot's edges.
constexpr qreal kGap = 4;
// The pie's label hangs on a line that leaves the slice outwards, then turns sideways.
constexpr qreal kLeader = 10;
// Length of the sideways part of the pie's leader line, after the elbow.
constexpr qreal kArm = 10;
// Grids and bars have to stand out from the ground; texts have their own, stricter, rule.
constexpr double kSeriesContrast = 3;

// Each channel is taken linearly: share 0 gives from, 1 gives to, 0.5 the midpoint; the result is
// fully opaque.
QColor blend(const QColor& from, const QColor& to, qreal share) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}

// 1, 2 or 5 times a power of ten: rounded up to one for a range, to the nearest for a step.
double roundNumber(double x, bool upwards) {
    // x must be positive for log10. Example: for x = 1234 the power is 1000 and the mantissa
    // 1.234, so upwards gives 2000 and nearest gives 1000; a mantissa of 7.5 gives 10 times the
    // power either way.
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    const double mantissa = x / power;
    double round = 10;
    if (upwards) {
        if (mantissa <= 1)
            round = 1;
        else if (mantissa <= 2)
            round = 2;
        else if (mantissa <= 5)
            round = 5;
    } else {
        if (mantissa < 1.5)
            round = 1;
        else if (mantissa < 3)
            round = 2;
        else if (mantissa < 7)
            round = 5;
    }
    return round * power;
}

// Pixel size as the font was resolved, so it holds even for a font set in points.
int pixelsOf(const QFont& font) {
    return QFontInfo(font).pixelSize();
}

// Many names still fit along an axis: every one gets a smaller letter rather than some being left
// out, down to a size that is still read at the counter.
QFont namesFont(const QFont& font, qreal length, std::size_t count) {
    // Example: 50 names along 300 pixels give a slot of 6 and a wanted size of 4, which is raised
    // to 9; the size never exceeds the given font's, and never drops below 9 unless the font
    // itself is smaller.
    const int pixels = pixelsOf(font);
    const qreal slot = length / static_cast<qreal>(std::max<std::size_t>(count, 1));
    QFont names = font;
    names.setPixelSize(
        std::clamp(static_cast<int>(slot * 0.7), std::min(9, pixels), std::max(pixels, 1)));
    return names;
}

// A value as a person writes it: no exponent, no trailing zeros.
QString valueText(double value) {
    // Example: 12.50 becomes "12.5", 3.00 becomes "3", and -0.001 rounds to "-0.00", which is cut
    // to "-0" and then reported as "0".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Thin lines on the middle of a pixel stay sharp.
qreal crisp(qreal position) {
    // With a 1-pixel pen, a line at x.5 covers a single pixel column instead of blurring across
    // two.
    return std::floor(position) + 0.5;
}

qreal advanceOf(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

qreal lineHeightOf(const QFont& font) {
    return QFontMetricsF(font).height();
}

// Lying bars, the first point at the top as the first row of a table, so that names of any length
// read across beside their bars; the value axis runs along the bottom.
void layOutBars(ChartDrawing& drawing, const std::vector<ui::ChartPoint>& points, QRectF area,
                const QFont& font) {
    const ValueAxis axis = valueAxisFor(drawing.values);
    drawing.axis = axis;
    const QStringList ticks = axis.tickTexts();
    const qreal line = lineHeightOf(font);
    // The bottom keeps one line of text and a gap for the tick values.
    const qreal height = area.height() - line - kGap;
    const QFont names = namesFont(font, height, points.size());
    const QFontMetricsF nameMetrics(names);
    qreal namesWidth = 0;
    for (const ui::ChartPoint& point : points)
        namesWidth = std::max(namesWidth, nameMetrics.horizontalAdvance(toQString(point.label)));
    // Names take at most four tenths of the width; longer ones are elided below.
    namesWidth = std::min(namesWidth, area.width() * 0.4);

    // The plot starts after the names, but never so far left that half of the first tick's text
    // would fall outside the area.
    const qreal left = std::max(area.left() + namesWidth + 2 * kGap,
                                area.left() + advanceOf(font, ticks.front()) / 2);
    // Half of the last tick's text is kept free at the right, since tick texts are centred on
    // their grid lines.
    qreal width = area.right() - advanceOf(font, ticks.back()) / 2 - left;
    // The value written past the end of a bar has to fit too.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double share = axis.share(drawing.values[i]);
        // Negative values write their text to the left of the bar, so they set no limit on the
        // right.
        if (drawing.values[i] < 0 || share <= 0) continue;
        const qreal needed = kGap + advanceOf(font, valueText(drawing.values[i]));
        width = std::min(width, (area.right() - left - needed) / share);
    }
    // Clamped to one pixel so that a very cramped area still yields a usable rectangle.
    width = std::max<qreal>(width, 1);
    drawing.plot = QRectF(left, area.top(), width, height);
    const QRectF& plot = drawing.plot;
    const auto xOf = [&](double value) { return plot.left() + axis.share(value) * plot.width(); };

    // Each point gets an equal row; the bar fills the middle half of it, from a quarter to three
    // quarters.
    const qreal slot = plot.height() / static_cast<qreal>(points.size());
    // Bars grow from zero, which valueAxisFor keeps on the axis, so negative bars extend left of
    // it.
    const qreal zero = xOf(0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double value = drawing.values[i];
        const qreal top = plot.top() + slot * static_cast<qreal>(i);
        const qreal end = xOf(value);
        drawing.bars.emplace_back(QPointF(std::min(zero, end), top + slot * 0.25),
                                  QPointF(std::max(zero, end), top + slot * 0.75));
        // The name is right-aligned against the plot in its row, cut with an ellipsis to fit the
        // names' width.
        drawing.categories.push_back(
            {nameMetrics.elidedText(toQString(points[i].label), Qt::ElideRight, namesWidth),
             QRectF(area.left(), top, namesWidth, slot), Qt::AlignRight | Qt::AlignVCenter, names});
        // An hour that sold nothing has no bar to write its value at.
        if (value == 0) continue;
        const QString written = valueText(value);
        const qreal advance = advanceOf(font, written);
        const qreal middle = top + slot / 2 - line / 2;
        if (value >= 0)
            drawing.valueTexts.push_back({written, QRectF(end + kGap, middle, advance, line),
                                          Qt::AlignLeft | Qt::AlignVCenter, font});
        else
            drawing.valueTexts.push_back(
                {written,
                 QRectF(std::max(end - kGap - advance, plot.left()), middle, advance, line),
                 Qt::AlignRight | Qt::AlignVCenter, font});
    }

    // One vertical grid line and one centred value under it for each tick, from low to high.
    for (int tick = 0; tick <= axis.steps(); ++tick) {
        const qreal x = xOf(axis.low + tick * axis.step);
        drawing.gridLines.emplace_back(crisp(x), plot.top(), crisp(x), plot.bottom());
        const qreal advance = advanceOf(font, ticks[tick]);
        drawing.axisTexts.push_back({ticks[tick],
                                     QRectF(x - advance / 2, plot.bottom() + kGap, advance, line),
                                     Qt::AlignCenter, font});
    }
    // One line more than there are rows, so every row is closed above and below.
    for (std::size_t border = 0; border <= points.size(); ++border) {
        const qreal y = crisp(plot.top() + slot * static_cast<qreal>(border));
        drawing.gridLines.emplace_back(plot.left(), y, plot.right(), y);
    }
}

// A line over its points from the left; the points sit in the middle of their categories.
void layOutLine(ChartDrawing& drawing, const std::vector<ui::ChartPoint>& points, QRectF area,
                const QFont& font) {
    const ValueAxis axis = valueAxisFor(drawing.values);
    drawing.axis = axis;
    const QStringList ticks = axis.tickTexts();
    const qreal line = lineHeightOf(font);
    qreal ticksWidth = 0;
    for (const QString& tick : ticks)
        ticksWidth = std::max(ticksWidth, advanceOf(font, tick));

    // The plot starts to the right of the widest tick text, which is right-aligned in that space.
    const qreal left = area.left() + ticksWidth + 2 * kGap;
    const qreal width = area.right() - kGap - left;
    // Each point owns an equal column of the plot's width.
    const qreal slot = width / static_cast<qreal>(points.size());
    const QFont names = namesFont(font, width, points.size());
    const QFontMetricsF nameMetrics(names);
    qreal widest = 0;
    for (const ui::ChartPoint& point : points)
        widest = std::max(widest, nameMetrics.horizontalAdvance(toQString(point.label)));
    // Standing up, many names still fit under a line's points.
    const bool standing = points.size() > 6 || widest > slot;
    // Standing names need the widest name's length in height, up to four tenths of the area;
    // otherwise a single line of text suffices.
    const qreal namesHeight =
        standing ? std::min(widest, area.height() * 0.4) : nameMetrics.height();
    // The top tick's text is centred on its grid line.
    const qreal top = area.top() + line / 2;
    // The bottom leaves room for the names and a gap below the plot.
    const qreal bottom = area.bottom() - namesHeight - kGap;
    drawing.plot = QRectF(left, top, width, std::max<qreal>(bottom - top, 1));
    const QRectF& plot = drawing.plot;
    const auto yOf = [&](double value) {
        return plot.bottom() - axis.share(value) * plot.height();
    };

    for (std::size_t i = 0; i < points.size(); ++i) {
        // The point sits in the middle of its column.
        const qreal x = plot.left() + slot * (static_cast<qreal>(i) + 0.5);
        drawing.line << QPointF(x, yOf(drawing.values[i]));
        const QString name = toQString(points[i].label);
        if (standing) {
            // The letter is at most seven tenths of a slot: its ink stays inside the slot even
            // where the line's height, with its room above and below, would not.
            const qreal across = std::min(nameMetrics.height(), slot);
            drawing.categories.push_back(
                {nameMetrics.elidedText(name, Qt::ElideRight, namesHeight),
                 QRectF(x - across / 2, plot.bottom() + kGap, across, namesHeight),
                 Qt::AlignRight | Qt::AlignVCenter, names, true});
        } else {
            drawing.categories.push_back(
                {name, QRectF(x - slot / 2, plot.bottom() + kGap, slot, namesHeight),
                 Qt::AlignHCenter | Qt::AlignTop, names});
        }
    }

    // Horizontal grid lines at each tick, with the value right-aligned in the strip left of the
    // plot and centred on the line.
    for (int tick = 0; tick <= axis.steps(); ++tick) {
        const qreal y = yOf(axis.low + tick * axis.step);
        drawing.gridLines.emplace_back(plot.left(), crisp(y), plot.right(), crisp(y));
        drawing.axisTexts.push_back({ticks[tick],
                                     QRectF(area.left(), y - line / 2, ticksWidth + kGap, line),
                                     Qt::AlignRight | Qt::AlignVCenter, font});
    }
    // Vertical lines bound each point's column.
    for (std::size_t border = 0; border <= points.size(); ++border) {
        const qreal x = crisp(plot.left() + slot * static_cast<qreal>(border));
        drawing.gridLines.emplace_back(x, plot.top(), x, plot.bottom());
    }
}

// The slices clockwise from twelve o'clock, each with its name and share beside it; the legend
// below leaves the width to those labels.
void layOutPie(ChartDrawing& drawing, const std::vector<ui::ChartPoint>& points, QRectF area,
               const QFont& font, const QPalette& palette) {
    const qreal line = lineHeightOf(font);
    const qreal mark = std::round(line * 0.6);

    // The legend's names in rows, each row centred.
    std::vector<std::vector<std::size_t>> rows(1);
    std::vector<qreal> rowWidths(1, 0);
    const auto entryWidth = [&](std::size_t i) {
        return mark + kGap + advanceOf(font, toQString(points[i].label));
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Entries after the first in a row are set 3 × kGap apart.
        const qreal wanted = (rows.back().empty() ? 0 : 3 * kGap) + entryWidth(i);
        if (!rows.back().empty() && rowWidths.back() + wanted > area.width()) {
            rows.emplace_back();
            rowWidths.push_back(0);
        }
        rowWidths.back() += (rows.back().empty() ? 0 : 3 * kGap) + entryWidth(i);
        rows.back().push_back(i);
    }
    // Each legend row takes one line; the pie's room is what remains above it and the margin.
    const qreal legendHeight = line * static_cast<qreal>(rows.size());
    const QRectF room(area.topLeft(),
                      QPointF(area.right(), area.bottom() - legendHeight - kMargin));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Each row is centred under the pie by starting half its width left of the middle.
        qreal x = room.center().x() - rowWidths[row] / 2;
        const qreal y = room.bottom() + kMargin + line * static_cast<qreal>(row);
        for (const std::size_t i : rows[row]) {
            const QString name = toQString(points[i].label);
            // The colour mark is centred in the height of its line.
            drawing.legendMarks.emplace_back(x, y + (line - mark) / 2, mark, mark);
            drawing.legend.push_back({name, QRectF(x + mark + kGap, y, advanceOf(font, name), line),
                                      Qt::AlignLeft | Qt::AlignVCenter, font});
            x += entryWidth(i) + 3 * kGap;
        }
    }

    double sum = 0;
    for (const double value : drawing.values)
        sum += value;
    QStringList labels;
    qreal widest = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // With a sum that is not above zero, every share shows as 0.0% instead of dividing by it.
        const double percent = sum > 0 ? drawing.values[i] / sum * 100 : 0;
        // Labels read as the name, a space, and the share with one decimal, for example "Tea
        // 12.5%".
        labels << QStringLiteral("%1 %2%").arg(toQString(points[i].label)).arg(percent, 0, 'f', 1);
        widest = std::max(widest, advanceOf(font, labels.back()));
    }
    // Six tenths of the room, smaller where the labels beside it would not fit.
    qreal radius = std::min(room.width(), room.height()) * 0.3;
    // Beside the pie there must be room on each side for the leader, its arm, a gap and the widest
    // label.
    radius = std::min(radius, room.width() / 2 - kLeader - kArm - kGap - widest);
    // Above and below, the leader and half a line of text must fit.
    radius = std::min(radius, room.height() / 2 - kLeader - line / 2);
    // At least a radius of 8 is kept, even when the labels would leave less.
    radius = std::max<qreal>(radius, 8);
    const QPointF centre = room.center();
    drawing.pie = QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    drawing.slices = pieAnglesFor(drawing.values);

    // Shades of the series' colour, from light to dark, tell the slices apart.
    const QColor lightest = blend(drawing.series, palette.color(QPalette::Base), 0.5);
    const QColor darkest = blend(drawing.series, palette.color(QPalette::Text), 0.6);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // along runs from 0 for the first slice to 1 for the last; a single slice gets 0.5, which
        // is exactly the series colour.
        const qreal along = points.size() == 1
                                ? 0.5
                                : static_cast<qreal>(i) / static_cast<qreal>(points.size() - 1);
        // The first half of the slices blends from lightest up to the series colour, the second
        // half from it down to darkest. Example with five slices: along 0, 0.25, 0.5, 0.75, 1.
        drawing.sliceColours.push_back(along < 0.5
                                           ? blend(lightest, drawing.series, along * 2)
                                           : blend(drawing.series, darkest, (along - 0.5) * 2));

        // The slice's middle angle, counted in degrees clockwise from twelve o'clock, converted to
        // radians.
        const double middle =
            (drawing.slices[i].start + drawing.slices[i].span / 2) * std::numbers::pi / 180;
        // With y growing downwards, 0° points up (0, −1) and 90° points right (1, 0), so the
        // angles run clockwise on screen.
        const QPointF outwards(std::sin(middle), -std::cos(middle));
        const QPointF elbow = centre + outwards * (radius + kLeader);
        // Slices pointing right of the vertical get their label on the right, the others on the
        // left.
        const bool right = outwards.x() >= 0;
        const QPointF end = elbow + QPointF(right ? kArm : -kArm, 0);
        drawing.leaders.push_back(QPolygonF{centre + outwards * radius, elbow, end});
        const qreal advance = advanceOf(font, labels[static_cast<qsizetype>(i)]);
        // On the right the text starts after the arm; on the left it ends before it and is
        // right-aligned.
        const qreal x = right ? end.x() + kGap : end.x() - kGap - advance;
        drawing.sliceTexts.push_back(
            {labels[static_cast<qsizetype>(i)], QRectF(x, elbow.y() - line / 2, advance, line),
             (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, font});
    }
}

// Relative luminance of an sRGB colour.
double luminance(const QColor& colour) {
    // Each channel is linearised from sRGB and weighted by how bright it looks; green counts most.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

} // namespace

int ValueAxis::steps() const {
    // Rounded, since (high − low) / step may come out a hair off a whole number.
    return static_cast<int>(std::lround((high - low) / step));
}

double ValueAxis::share(double value) const {
    // 0 at low and 1 at high; the layouts multiply it by the plot's width or height.
    return (value - low) / (high - low);
}

QString ValueAxis::text(double value) const {
    // A tick summed from steps may miss zero by a hair, which would read as "-0".
    if (std::abs(value) < step / 2) value = 0;
    // The number of decimals is fixed per axis, so all ticks show the same.
    return QString::number(value, 'f', decimals);
}

QStringList ValueAxis::tickTexts() const {
    QStringList texts;
    for (int tick = 0; tick <= steps(); ++tick)
        texts << text(low + tick * step);
    return texts;
}

// Low and high start at zero, so zero always lies on the axis, and every bar grows from it.
ValueAxis valueAxisFor(const std::vector<double>& values) {
    double low = 0;
    double high = 0;
    for (const double value : values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // When all values are equal (also when there are none, or all are zero), a range of one is
    // made. Example: all zeros give 0 to 1, with room 1.1, step 0.5, high 1.5 and one decimal.
    if (low == high) high = low + 1;
    const double room = (high - low) * 0.1;
    // Extra room of a tenth is added only on a side that holds values, so an axis that starts at
    // zero keeps starting there.
    if (high > 0) high += room;
    if (low < 0) low -= room;
    // About four steps of a round size, and the ends on whole steps.
    const double step = roundNumber(roundNumber(high - low, true) / 4, false);
    ValueAxis axis;
    axis.step = step;
    // Both ends are pushed out to whole steps, so the ticks land on round numbers.
    axis.low = std::floor(low / step) * step;
    axis.high = std::ceil(high / step) * step;
    // Decimals enough to show the step: 0.5 needs 1, 0.02 needs 2, and steps of 1 or more need
    // none.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
    axis.decimals = std::clamp(decimals, 0, 6);
    return axis;
}

// Only positive values count towards the whole; the others keep their place with a span of zero,
// so indices still match the points.
std::vector<PieAngles> pieAnglesFor(const std::vector<double>& values) {
    double sum = 0;
    for (const double value : values)
        if (value > 0) sum += value;
    std::vector<PieAngles> angles;
    double start = 0;
    for (const double value : values) {
        // When no value is positive, sum stays zero but is never divided by, since every span is
        // then zero.
        const double span = value > 0 ? value / sum * 360 : 0;
        angles.push_back({start, span});
        start += span;
    }
    return angles;
}

double contrast(const QColor& a, const QColor& b) {
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    // The brighter luminance over the darker, each with 0.05 added, so the ratio runs from 1 for
    // equal colours to 21 for black on white.
    return std::max(first, second) / std::min(first, second);
}

QColor seriesColour(const QPalette& palette) {
    const QColor ground = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor chosen = palette.color(QPalette::Highlight);
    // The highlight colour is moved in tenths towards the text colour until it stands out enough
    // from the ground.
    for (int tenths = 0; tenths < 10; ++tenths) {
        const QColor colour = blend(chosen, text, tenths / 10.0);
        if (contrast(colour, ground) >= kSeriesContrast) return colour;
    }
    // When none of the ten blends reaches the contrast, the text colour is used as it is.
    return text;
}

// Pointers into the drawing's own members, so they last only as long as the drawing stays
// unchanged.
std::vector<const ChartText*> ChartDrawing::texts() const {
    std::vector<const ChartText*> all;
    // The title comes first, then the category, axis, value, slice and legend texts, the order
    // paintEvent draws them in.
    if (title) all.push_back(&*title);
    for (const auto* group : {&categories, &axisTexts, &valueTexts, &sliceTexts, &legend})
        for (const ChartText& each : *group)
            all.push_back(&each);
    return all;
}

ChartDrawing layOutChart(ui::ChartKind kind, const QString& title,
                         const std::vector<ui::ChartPoint>& points, const QSizeF& size,
                         const QFont& font, const QPalette& palette) {
    ChartDrawing drawing;
    drawing.kind = kind;
    drawing.background = palette.color(QPalette::Base);
    drawing.text = palette.color(QPalette::Text);
    // Grid lines sit a fifth of the way from the background to the text colour, so they stay
    // faint.
    drawing.grid = blend(drawing.background, drawing.text, 0.2);
    drawing.series = seriesColour(palette);
    for (const ui::ChartPoint& point : points)
        drawing.values.push_back(point.value);

    QRectF area = QRectF(QPointF(0, 0), size).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (!title.isEmpty()) {
        QFont titleFont = font;
        titleFont.setBold(true);
        // The title is bold and two pixels taller than the chart's font.
        titleFont.setPixelSize(pixelsOf(font) + 2);
        const qreal height = lineHeightOf(titleFont);
        drawing.title = ChartText{title, QRectF(area.left(), area.top(), area.width(), height),
                                  Qt::AlignCenter, titleFont};
        // The chart proper starts below the title and a margin.
        area.setTop(area.top() + height + kMargin);
    }
    // With no points, or no room left, the drawing holds only the colours and perhaps the title,
    // and painting shows just those.
    if (points.empty() || area.width() < 1 || area.height() < 1) return drawing;
    switch (kind) {
    case ui::ChartKind::Bars:
        layOutBars(drawing, points, area, font);
        break;
    case ui::ChartKind::Pie:
        layOutPie(drawing, points, area, font, palette);
        break;
    case ui::ChartKind::Line:
        layOutLine(drawing, points, area, font);
        break;
    }
    return drawing;
}

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle first, so Qt does not have to clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // An initial layout from the members' starting values, so painting has a drawing before any
    // data arrives.
    layOut();
}

void ChartWidget::showChart(ui::ChartKind kind, const QString& title,
                            std::vector<ui::ChartPoint> points) {
    kind_ = kind;
    title_ = title;
    points_ = std::move(points);
    // Layout comes before update so the repaint draws the new data.
    layOut();
    update();
}

void ChartWidget::layOut() {
    drawing_ = layOutChart(kind_, title_, points_, size(), font(), palette());
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every position is in pixels of the current size, so a resize needs a fresh layout.
    layOut();
}

void ChartWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Colours and text sizes come from the palette and font, so either change lays the chart out
    // again and repaints it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        layOut();
        update();
    }
}

// Each layer is painted over the ones before it: background, grid, bars, line, slices, leaders,
// legend marks, then texts.
void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ChartDrawing& drawing = drawing_;
    painter.fillRect(rect(), drawing.background);

    painter.setPen(QPen(drawing.grid, 1));
    for (const QLineF& line : drawing.gridLines)
        painter.drawLine(line);

    painter.setPen(Qt::NoPen);
    painter.setBrush(drawing.series);
    for (const QRectF& bar : drawing.bars)
        painter.drawRect(bar);

    if (!drawing.line.isEmpty()) {
        painter.setPen(QPen(drawing.series, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(drawing.line);
        painter.setPen(Qt::NoPen);
        // The points are drawn as dots of radius 3 filled with the series brush, with no outline.
        for (const QPointF& point : drawing.line)
            painter.drawEllipse(point, 3, 3);
    }

    // A thin seam of the ground between the slices.
    painter.setPen(QPen(drawing.background, 1));
    for (std::size_t i = 0; i < drawing.slices.size(); ++i) {
        // Slices of zero span are skipped, so values that are not positive leave no sliver.
        if (drawing.slices[i].span <= 0) continue;
        painter.setBrush(drawing.sliceColours[i]);
        // Qt counts sixteenths of a degree anticlockwise from three o'clock.
        painter.drawPie(drawing.pie,
                        static_cast<int>(std::lround((90 - drawing.slices[i].start) * 16)),
                        -static_cast<int>(std::lround(drawing.slices[i].span * 16)));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(drawing.text, 1));
    for (const QPolygonF& leader : drawing.leaders)
        painter.drawPolyline(leader);
    // Marks and slice colours are both made once per point in the same order, so the same index
    // matches them.
    for (std::size_t i = 0; i < drawing.legendMarks.size(); ++i)
        painter.fillRect(drawing.legendMarks[i], drawing.sliceColours[i]);

    for (const ChartText* text : drawing.texts()) {
        painter.setFont(text->font);
        if (!text->standing) {
            painter.drawText(text->rect, static_cast<int>(text->alignment), text->text);
            continue;
        }
        painter.save();
        // Rotating a quarter turn anticlockwise about the bottom-left corner makes the text read
        // upwards, with the rectangle's width and height swapped to match.
        painter.translate(text->rect.bottomLeft());
        painter.rotate(-90);
        painter.drawText(QRectF(0, 0, text->rect.height(), text->rect.width()),
                         static_cast<int>(text->alignment), text->text);
        painter.restore();
    }
}

namespace {

class ChartView final : public ControlView {
public:
    // The widget is created inside the container and handed to the view, then shows the model's
    // current data.
    ChartView(ui::Chart& chart, QWidget* container) : ControlView(chart), chart_(chart) {
        adopt(new ChartWidget(container));
        showModel();
    }

protected:
    void show(ui::Change change) override {
        // Only a change to the content redraws the chart; other changes leave it as it is.
        if (change == ui::Change::Content) showModel();
    }

private:
    void showModel() {
        auto* view = static_cast<ChartWidget*>(widget());
        // Without a widget, or while the view is not attached, the model is not read.
        if (!view || !attached()) return;
        view->showChart(chart_.chartKind(), toQString(chart_.title()), chart_.points());
    }

    ui::Chart& chart_;
};

} // namespace

std::unique_ptr<ControlView> makeChartView(ui::Control& control, QWidget* container) {
    // Any control that is not a chart gets no view from here.
    if (control.kind() != ui::ControlKind::Chart) return nullptr;
    return std::make_unique<ChartView>(static_cast<ui::Chart&>(control), container);
}

} // namespace qtui
