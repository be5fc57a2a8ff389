/*
 * Tests a chart widget placed alone in a small window. The fixture opens the window on a desktop
 * backed by scripted dialogs and finds the ChartWidget by its control name. Each widget test shows
 * points through the window's chart handle, then inspects the drawing the widget records
 * (rectangles, texts, colours, axis) and, in some tests, the picture it actually paints. The
 * destructor clears the style sheet and restores the palette saved at construction, so a look
 * applied in one test does not reach the next. The ChartArithmetic tests check the axis and
 * pie-angle functions directly, without a widget.
 */
#include "qt/chart_view.h"
#include "qt/look/looks.h"
#include "qt/qt_desktop.h"
#include "qt/window_view.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using testing_support::ScriptedDialogs;

// Serves both as the control's name in the window definition and as the object name the fixture
// searches for; it is not ASCII, so the search converts it with fromUtf8.
constexpr const char* kChart = "图表_销售";

ui::WindowDef chartWindow() {
    ui::WindowDef def;
    def.name = "ChartSample";
    def.rect = {0, 0, 440, 320};
    // The chart fills the window less a 10-pixel margin: 10 + 420 = 430 fits in 440 and 10 + 300 =
    // 310 fits in 320.
    def.add(ui::ControlKind::Chart, kChart, "", {10, 10, 420, 300});
    return def;
}

// The values sum to 120, which gives the pie shares 10%, 30% and 60%, a last slice of 216 degrees
// and a bar-width ratio of 72 / 12 = 6, all checked below.
const std::vector<ui::ChartPoint> kSales = {{"凉菜", 12}, {"热菜", 36}, {"主食", 72}};
const QStringList kSalesLabels = {QStringLiteral("凉菜"), QStringLiteral("热菜"),
                                  QStringLiteral("主食")};

// Keeps the drawing's order, so the lists can be compared with a QStringList in one expectation.
QStringList textsOf(const std::vector<qtui::ChartText>& texts) {
    QStringList all;
    for (const qtui::ChartText& text : texts)
        all << text.text;
    return all;
}

// Whether some pixel of the picture inside the box has about the colour: glyphs are smoothed at
// their edges, but their strokes carry the colour itself.
bool showsColourIn(const QImage& picture, const QRectF& box, const QColor& colour) {
    // toAlignedRect rounds the box outwards to whole pixels, and the intersection keeps the scan
    // inside the image; a box wholly outside it gives an empty rectangle and so false.
    const QRect pixels = box.toAlignedRect() & picture.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor seen = picture.pixelColor(x, y);
            // Each channel may differ by up to 24 levels; alpha is not compared.
            if (std::abs(seen.red() - colour.red()) <= 24 &&
                std::abs(seen.green() - colour.green()) <= 24 &&
                std::abs(seen.blue() - colour.blue()) <= 24)
                return true;
        }
    return false;
}

class ChartViewTest : public ::testing::Test {
protected:
    ChartViewTest()
        : desktop(dialogs), window(chartWindow()), savedPalette(QApplication::palette()) {
        window.open(desktop);
        // Lets the new window be shown and laid out before the search; if the widget is not found,
        // view stays null, which is why every test begins by asserting it is not.
        QApplication::processEvents();
        view = desktop.view(window)->findChild<qtui::ChartWidget*>(QString::fromUtf8(kChart));
    }

    ~ChartViewTest() override {
        // A look changes the whole application; the next test starts without one.
        qApp->setStyleSheet(QString());
        // A look sets the application palette as well as the sheet, so both are undone.
        QApplication::setPalette(savedPalette);
    }

    void showSales(ui::ChartKind kind) {
        window.chart(kChart).show(kind, "今日销售", kSales);
        // Lets pending events run before a test reads the drawing.
        QApplication::processEvents();
    }

    const qtui::ChartDrawing& drawing() const { return view->drawing(); }

    // The title and axis are not part of this check; the tests look at them separately.
    bool showsNothing() const {
        return drawing().bars.empty() && drawing().line.isEmpty() && drawing().slices.empty() &&
               drawing().categories.empty() && drawing().valueTexts.empty() &&
               drawing().sliceTexts.empty() && drawing().legend.empty();
    }

    // No text runs out of the widget or over another one; boxes that touch, to a rounding
    // error, are apart.
    void expectTextsApart(const char* what) const {
        // Two boxes count as overlapping only when the shared area exceeds 0.01 in both width and
        // height, so boxes that share an edge or meet within rounding pass.
        const auto overlap = [](const QRectF& a, const QRectF& b) {
            const QRectF common = a.intersected(b);
            return common.width() > 0.01 && common.height() > 0.01;
        };
        // The widget's own rectangle from the origin, so text boxes are taken to be in widget
        // coordinates.
        const QRectF whole(QPointF(0, 0), view->size());
        // texts() yields pointers to every text of the drawing; each pair is checked once, with j
        // always after i.
        const auto texts = drawing().texts();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(whole.contains(texts[i]->rect))
                << what << ": " << texts[i]->text.toStdString() << " is cut off";
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(overlap(texts[i]->rect, texts[j]->rect))
                    << what << ": " << texts[i]->text.toStdString() << " over "
                    << texts[j]->text.toStdString();
        }
    }

    ScriptedDialogs dialogs;
    qtui::QtDesktop desktop;
    ui::Window window;
    QPalette savedPalette;
    qtui::ChartWidget* view = nullptr;
};

TEST_F(ChartViewTest, BarsPieAndLineShowTheModelsPointsAndAClearedChartShowsNone) {
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(showsNothing());

    showSales(ui::ChartKind::Bars);
    ASSERT_TRUE(drawing().title);
    EXPECT_EQ(drawing().title->text, QStringLiteral("今日销售"));
    // Lying bars, the first point at the top, its name at its left and its value at its end.
    EXPECT_EQ(drawing().values, (std::vector<double>{12, 36, 72}));
    EXPECT_EQ(textsOf(drawing().categories), kSalesLabels);
    EXPECT_EQ(textsOf(drawing().valueTexts), (QStringList{"12", "36", "72"}));
    ASSERT_EQ(drawing().bars.size(), 3U);
    ASSERT_EQ(drawing().valueTexts.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        const QRectF& bar = drawing().bars[i];
        if (i > 0) {
            // The bars lie one under another with a gap: each top is strictly below the previous
            // bar's bottom.
            EXPECT_GT(bar.top(), drawing().bars[i - 1].bottom()) << "bar " << i;
        }
        EXPECT_LE(drawing().categories[i].rect.right(), bar.left());
        EXPECT_GE(drawing().valueTexts[i].rect.left(), bar.right());
        // The value text is centred vertically on its bar to within one pixel.
        EXPECT_LT(std::abs(drawing().valueTexts[i].rect.center().y() - bar.center().y()), 1);
    }
    // The bars grow from zero, so their widths keep the values' ratio: 72 / 12 = 6.
    EXPECT_NEAR(drawing().bars[2].width() / drawing().bars[0].width(), 6, 0.01);
    ASSERT_TRUE(drawing().axis);
    EXPECT_LE(drawing().axis->low, 0);
    // With these values the arithmetic test below expects an axis from 0 to 80.
    EXPECT_GE(drawing().axis->high, 72) << "the highest bar would be cut off";
    EXPECT_LE(drawing().bars[2].right(), drawing().plot.right());
    // The axis labels are exactly the axis's tick texts, in order.
    EXPECT_EQ(textsOf(drawing().axisTexts), drawing().axis->tickTexts());
    EXPECT_TRUE(drawing().legend.empty());
    expectTextsApart("bars");

    showSales(ui::ChartKind::Pie);
    // Switching kinds must drop what belonged to the previous kind, not only add the new parts.
    EXPECT_FALSE(drawing().axis) << "the bars' axis stayed behind";
    EXPECT_TRUE(drawing().bars.empty());
    EXPECT_TRUE(drawing().axisTexts.empty());
    // Each share has one decimal: 12 / 120 = 10.0%, 36 / 120 = 30.0%, 72 / 120 = 60.0%.
    EXPECT_EQ(textsOf(drawing().sliceTexts),
              (QStringList{QStringLiteral("凉菜 10.0%"), QStringLiteral("热菜 30.0%"),
                           QStringLiteral("主食 60.0%")}));
    EXPECT_EQ(drawing().values, (std::vector<double>{12, 36, 72}));
    ASSERT_EQ(drawing().slices.size(), 3U);
    // 72 / 120 of 360 degrees is 216.
    EXPECT_NEAR(drawing().slices[2].span, 216, 1e-9);
    ASSERT_EQ(drawing().sliceColours.size(), 3U);
    EXPECT_NE(drawing().sliceColours[0], drawing().sliceColours[1]);
    EXPECT_NE(drawing().sliceColours[1], drawing().sliceColours[2]);
    // Below the pie, the legend names the slices; the slices carry their shares.
    EXPECT_EQ(textsOf(drawing().legend), kSalesLabels);
    for (const qtui::ChartText& entry : drawing().legend)
        EXPECT_GT(entry.rect.top(), drawing().pie.bottom());
    EXPECT_EQ(drawing().legendMarks.size(), 3U);
    // The labels lie outside the round of the pie.
    const QPointF centre = drawing().pie.center();
    for (const qtui::ChartText& label : drawing().sliceTexts) {
        // Clamping the centre into the label's box gives the box's point nearest the centre; if
        // even that point is further away than half the pie's width, the whole box lies outside
        // the circle.
        const QPointF nearest(std::clamp(centre.x(), label.rect.left(), label.rect.right()),
                              std::clamp(centre.y(), label.rect.top(), label.rect.bottom()));
        EXPECT_GT(QLineF(centre, nearest).length(), drawing().pie.width() / 2)
            << label.text.toStdString();
    }
    expectTextsApart("pie");

    showSales(ui::ChartKind::Line);
    EXPECT_TRUE(drawing().slices.empty());
    EXPECT_TRUE(drawing().sliceTexts.empty());
    ASSERT_EQ(drawing().line.size(), 3);
    ASSERT_TRUE(drawing().axis);
    // Each point at its value's height on the axis, from the left.
    for (qsizetype i = 0; i < 3; ++i) {
        // Inverts the value-to-height mapping: the distance up from the plot's bottom, as a share
        // of the plot's height, scaled to the axis range and offset by its low end. With an axis
        // from 0 to 80, the point for 72 lies nine tenths of the way up.
        const double height = (drawing().plot.bottom() - drawing().line[i].y()) /
                                  drawing().plot.height() *
                                  (drawing().axis->high - drawing().axis->low) +
                              drawing().axis->low;
        EXPECT_NEAR(height, kSales[static_cast<std::size_t>(i)].value, 1e-6);
        if (i > 0) {
            EXPECT_GT(drawing().line[i].x(), drawing().line[i - 1].x());
        }
    }
    EXPECT_EQ(textsOf(drawing().categories), kSalesLabels);
    EXPECT_TRUE(drawing().legend.empty());
    EXPECT_TRUE(drawing().valueTexts.empty());
    expectTextsApart("line");

    // Checked without processing events, so clearing must reset the drawing directly.
    window.chart(kChart).clear();
    EXPECT_TRUE(showsNothing());
    EXPECT_FALSE(drawing().axis);
    EXPECT_FALSE(drawing().title);
}

TEST_F(ChartViewTest, TheChartIsDrawn) {
    ASSERT_NE(view, nullptr);
    showSales(ui::ChartKind::Bars);
    const QImage picture = view->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Colours are compared by name, "#rrggbb", so only red, green and blue count.
    EXPECT_EQ(picture.pixelColor(0, 0).name(), drawing().background.name());
    ASSERT_EQ(drawing().bars.size(), 3U);
    for (const QRectF& bar : drawing().bars) {
        const QPoint middle = bar.center().toPoint();
        // The middle of a bar is away from any smoothed edge, so it must be the series colour
        // exactly.
        EXPECT_EQ(picture.pixelColor(middle).name(), drawing().series.name())
            << middle.x() << "," << middle.y();
    }
    ASSERT_TRUE(drawing().title);
    EXPECT_TRUE(showsColourIn(picture, drawing().title->rect, drawing().text));
    for (const qtui::ChartText& value : drawing().valueTexts)
        EXPECT_TRUE(showsColourIn(picture, value.rect, drawing().text)) << value.text.toStdString();

    showSales(ui::ChartKind::Pie);
    const QImage pie = view->grab().toImage();
    // Between three and six o'clock lies the largest slice, the last one.
    const QPointF centre = drawing().pie.center();
    // The last slice is 60% of the circle, so the test expects the point a quarter width left of
    // the centre to fall in it, and the point slightly right of and above the centre to fall in
    // the first, 10%, slice.
    const QPoint inLast = (centre + QPointF(-drawing().pie.width() / 4, 0)).toPoint();
    EXPECT_EQ(pie.pixelColor(inLast).name(), drawing().sliceColours[2].name());
    const QPoint inFirst =
        (centre + QPointF(drawing().pie.width() / 8, -drawing().pie.height() / 4)).toPoint();
    EXPECT_EQ(pie.pixelColor(inFirst).name(), drawing().sliceColours[0].name());
}

TEST_F(ChartViewTest, TheChartTakesItsColoursFromTheLookAndFollowsAChangeOfLook) {
    ASSERT_NE(view, nullptr);
    showSales(ui::ChartKind::Bars);
    const auto expectColoursOf = [this](const QPalette& palette) {
        const QColor background = palette.color(QPalette::Base);
        const QColor text = palette.color(QPalette::Text);
        EXPECT_EQ(drawing().background.name(), background.name());
        EXPECT_EQ(drawing().text.name(), text.name());
        // Bars need at least 3:1 contrast against the background so they stay visible in every
        // look.
        EXPECT_GE(qtui::contrast(drawing().series, background), 3)
            << "bars of " << drawing().series.name().toStdString() << " on "
            << background.name().toStdString();
        // What is painted, not only what was chosen.
        const QImage picture = view->grab().toImage();
        EXPECT_EQ(picture.pixelColor(0, 0).name(), background.name());
        ASSERT_TRUE(drawing().title);
        EXPECT_TRUE(showsColourIn(picture, drawing().title->rect, text));
        for (const qtui::ChartText& tick : drawing().axisTexts)
            EXPECT_TRUE(showsColourIn(picture, tick.rect, text)) << tick.text.toStdString();
        for (const qtui::ChartText& name : drawing().categories)
            EXPECT_TRUE(showsColourIn(picture, name.rect, text)) << name.text.toStdString();
        ASSERT_FALSE(drawing().bars.empty());
        EXPECT_EQ(picture.pixelColor(drawing().bars.front().center().toPoint()).name(),
                  drawing().series.name());
    };

    // applyLook changes the application's look; processing events lets the view receive the change
    // before its drawing is read.
    ASSERT_TRUE(qtui::applyLook(1));
    QApplication::processEvents();
    expectColoursOf(qtui::lookPalette(1));

    ASSERT_TRUE(qtui::applyLook(3));
    QApplication::processEvents();
    // The two looks must differ in text colour, so the second check proves the chart followed the
    // change and did not keep the first look's colours.
    ASSERT_NE(qtui::lookPalette(1).color(QPalette::Text),
              qtui::lookPalette(3).color(QPalette::Text));
    expectColoursOf(qtui::lookPalette(3));

    // A dark palette: light texts on a dark ground, and bars that still stand out from it even
    // where the selection colour would not.
    QPalette dark = view->palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x24));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    // A dark selection colour close to the ground, so bars that simply took it would fail the 3:1
    // contrast check.
    dark.setColor(QPalette::Highlight, QColor(0x30, 0x30, 0x50));
    view->setPalette(dark);
    expectColoursOf(dark);
}

TEST_F(ChartViewTest, ManyPointsAndLongNamesAreAllShownWithinTheChart) {
    ASSERT_NE(view, nullptr);
    // A month of days under a line: every date shown, standing, in a smaller letter.
    std::vector<ui::ChartPoint> days;
    // 31 dated labels; the values stay between 200 and 479, e.g. day 8 gives 296 % 280 = 16, so
    // 216.
    for (int day = 1; day <= 31; ++day)
        days.push_back({"2026-12-" + std::string(day < 10 ? "0" : "") + std::to_string(day),
                        200.0 + (day * 37) % 280});
    window.chart(kChart).show(ui::ChartKind::Line, "日期（金额，元）", days);
    QApplication::processEvents();
    ASSERT_EQ(drawing().categories.size(), 31U);
    for (const qtui::ChartText& name : drawing().categories) {
        EXPECT_TRUE(name.standing);
        // U+2026 is the ellipsis character, which would mark a shortened label.
        EXPECT_FALSE(name.text.contains(QChar(0x2026))) << "a date cut short";
        // QFontInfo gives the pixel size the view's font really has; labels must be smaller than
        // it but never below 9 pixels.
        EXPECT_LT(name.font.pixelSize(), QFontInfo(view->font()).pixelSize());
        EXPECT_GE(name.font.pixelSize(), 9);
    }
    expectTextsApart("a month's line");

    // Long names and a large amount beside lying bars.
    window.chart(kChart).show(ui::ChartKind::Bars, "菜品销量前十（金额，元）",
                              {{"秘制红烧肉配米饭", 123456.5}, {"鱼", 88000}, {"宫保鸡丁", 7}});
    QApplication::processEvents();
    // Value texts show a decimal only where the value has one: 123456.5 keeps it and 88000 shows
    // none.
    EXPECT_EQ(textsOf(drawing().valueTexts), (QStringList{"123456.5", "88000", "7"}));
    EXPECT_EQ(drawing().categories.front().text, QStringLiteral("秘制红烧肉配米饭"));
    expectTextsApart("long bars");

    // Hours that sold nothing have no bar and no value beside it.
    window.chart(kChart).show(ui::ChartKind::Bars, "时段（金额，元）",
                              {{"05时", 0}, {"11时", 1764}, {"12时", 0}});
    QApplication::processEvents();
    // Zero values get no value text, so only one text remains while there are still three bars.
    EXPECT_EQ(textsOf(drawing().valueTexts), QStringList{"1764"});
    ASSERT_EQ(drawing().bars.size(), 3U);
    // A zero value keeps its place as a bar of no width, so the category names stay aligned with
    // the bars.
    EXPECT_EQ(drawing().bars[0].width(), 0);
    EXPECT_EQ(textsOf(drawing().categories), (QStringList{"05时", "11时", "12时"}));

    // Negative amounts: the axis reaches below zero and the bar goes left of it.
    window.chart(kChart).show(ui::ChartKind::Bars, "退款", {{"现金", -30}, {"微信", 50}});
    QApplication::processEvents();
    ASSERT_TRUE(drawing().axis);
    // With -30 and 50 the arithmetic test expects the axis to start at -40.
    EXPECT_LT(drawing().axis->low, -30);
    ASSERT_EQ(drawing().bars.size(), 2U);
    // The negative bar ends where the positive one starts, at zero, to within one pixel.
    EXPECT_LT(drawing().bars[0].right(), drawing().bars[1].left() + 1);
    expectTextsApart("negative bars");

    // Six ways of paying around a pie, the legend in rows below it.
    window.chart(kChart).show(ui::ChartKind::Pie, "付款方式（金额占比）",
                              {{"现金", 300},
                               {"微信支付", 260},
                               {"支付宝", 220},
                               {"银行卡", 180},
                               {"会员卡余额", 140},
                               {"挂账", 100}});
    QApplication::processEvents();
    // One legend entry per point, however many rows they take.
    ASSERT_EQ(drawing().legend.size(), 6U);
    expectTextsApart("pie of six");
}

// The value axis from zero to a round number past the largest value, in about four round steps,
// with the decimals the steps need.
TEST(ChartArithmetic, TheValueAxisEndsOnRoundNumbersPastTheValues) {
    // One expected axis: its ends, its step and the tick texts it should produce.
    struct Case {
        std::vector<double> values;
        double low, high, step;
        QStringList ticks;
    };
    // 72 ends the first axis at 80 in steps of 20; all-zero and empty values both fall back to 0
    // to 1.5 in steps of 0.5; a lone -5 gives -6 to 0 in steps of 2. Steps below 1 give every tick
    // one decimal, even "0.0".
    const std::vector<Case> cases = {
        {{12, 36, 72}, 0, 80, 20, {"0", "20", "40", "60", "80"}},
        // The month's best dishes and its days, as the report has always drawn them.
        {{1536, 1260, 522}, 0, 2000, 500, {"0", "500", "1000", "1500", "2000"}},
        {{218, 476, 150}, 0, 600, 200, {"0", "200", "400", "600"}},
        {{0.3, 0.12}, 0, 0.4, 0.1, {"0.0", "0.1", "0.2", "0.3", "0.4"}},
        {{-30, 50}, -40, 60, 20, {"-40", "-20", "0", "20", "40", "60"}},
        {{0, 0}, 0, 1.5, 0.5, {"0.0", "0.5", "1.0", "1.5"}},
        {{}, 0, 1.5, 0.5, {"0.0", "0.5", "1.0", "1.5"}},
        {{-5}, -6, 0, 2, {"-6", "-4", "-2", "0"}},
    };
    for (const Case& expected : cases) {
        const qtui::ValueAxis axis = qtui::valueAxisFor(expected.values);
        // Names the failing case by its expected ticks.
        SCOPED_TRACE(expected.ticks.join(QLatin1Char(' ')).toStdString());
        EXPECT_NEAR(axis.low, expected.low, 1e-9);
        EXPECT_NEAR(axis.high, expected.high, 1e-9);
        EXPECT_NEAR(axis.step, expected.step, 1e-9);
        EXPECT_EQ(axis.tickTexts(), expected.ticks);
        // share maps the axis's ends to 0 and 1.
        EXPECT_DOUBLE_EQ(axis.share(axis.low), 0);
        EXPECT_DOUBLE_EQ(axis.share(axis.high), 1);
    }
}

TEST(ChartArithmetic, SlicesShareTheCircleByValueAndNothingIsLeftForNoneOrLess) {
    // Only the positive values share the circle: 10 and 30 of 40 give 90 and 270 degrees; zero and
    // -5 get no span and start where the previous slice ended, at 90.
    const auto angles = qtui::pieAnglesFor({10, 0, -5, 30});
    ASSERT_EQ(angles.size(), 4U);
    const std::vector<std::pair<double, double>> expected = {{0, 90}, {90, 0}, {90, 0}, {90, 270}};
    for (std::size_t i = 0; i < angles.size(); ++i) {
        EXPECT_NEAR(angles[i].start, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(angles[i].span, expected[i].second, 1e-9) << i;
    }
    // With no positive value every slice gets a span of zero.
    for (const qtui::PieAngles& none : qtui::pieAnglesFor({0, -1}))
        EXPECT_EQ(none.span, 0);
}

} // namespace
