#pragma once

#include "ui/controls.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPalette>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

namespace qtui {

// The value axis of bars and lines: from zero, or below it for negative values, to a round
// number past the largest, with room left for the value written at the end of a bar. Its labels
// carry as many decimals as its steps need, and no more.
struct ValueAxis {
    double low = 0;
    double high = 1;
    double step = 1;
    int decimals = 0;

    int steps() const;
    // Where a value lies between low (0) and high (1).
    double share(double value) const;
    QString text(double value) const;
    // The texts at the ticks, from low to high.
    QStringList tickTexts() const;
};
ValueAxis valueAxisFor(const std::vector<double>& values);

// A slice of the pie, in degrees clockwise from twelve o'clock. A value of zero or below gets no
// room: a share of a whole cannot be negative.
struct PieAngles {
    double start = 0;
    double span = 0;
};
std::vector<PieAngles> pieAnglesFor(const std::vector<double>& values);

// The colour of the bars and the line: the look's selection colour, drawn towards the text
// colour until it stands out from the background.
QColor seriesColour(const QPalette& palette);
// WCAG's contrast ratio, 1 to 21.
double contrast(const QColor& a, const QColor& b);

// A text of the chart and the box it takes on screen. A standing text reads from the bottom up;
// its box is as wide as a line is high.
struct ChartText {
    QString text;
    QRectF rect;
    Qt::Alignment alignment = Qt::AlignCenter;
    QFont font;
    bool standing = false;
};

// Everything a chart draws, laid out for one size, font and palette: the widget paints exactly
// this, and the tests read it.
struct ChartDrawing {
    ui::ChartKind kind = ui::ChartKind::Bars;
    QColor background;
    QColor text;
    QColor grid;
    QColor series;
    std::optional<ChartText> title;
    // The values in the order they are drawn: bars from the top, the line from the left, the
    // slices clockwise; the same order as the model's points.
    std::vector<double> values;

    // Bars and line.
    std::optional<ValueAxis> axis;
    QRectF plot;
    std::vector<ChartText> categories;
    std::vector<ChartText> axisTexts;
    std::vector<QLineF> gridLines;
    std::vector<QRectF> bars;
    std::vector<ChartText> valueTexts; // at the end of each bar that has a length
    QPolygonF line;

    // Pie.
    QRectF pie;
    std::vector<PieAngles> slices;
    std::vector<QColor> sliceColours;
    std::vector<ChartText> sliceTexts;
    std::vector<QPolygonF> leaders;
    std::vector<ChartText> legend;
    std::vector<QRectF> legendMarks;

    // Every text drawn, for checks that apply to all of them.
    std::vector<const ChartText*> texts() const;
};

ChartDrawing layOutChart(ui::ChartKind kind, const QString& title,
                         const std::vector<ui::ChartPoint>& points, const QSizeF& size,
                         const QFont& font, const QPalette& palette);

// Bars lying down, a pie or a line, painted from the model's points in the widget's own palette
// and font; a change of either, or of the size, lays the chart out again.
class ChartWidget final : public QWidget {
    Q_OBJECT

public:
    explicit ChartWidget(QWidget* parent = nullptr);

    void showChart(ui::ChartKind kind, const QString& title, std::vector<ui::ChartPoint> points);
    const ChartDrawing& drawing() const { return drawing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();

    ui::ChartKind kind_ = ui::ChartKind::Bars;
    QString title_;
    std::vector<ui::ChartPoint> points_;
    ChartDrawing drawing_;
};

} // namespace qtui
