// The viewer's chart: a week of recording drawn at once, zoom, rubber band,
// pan and "alles zeigen", series switched off, the cross-hair, the picture
// and the export of the range shown, and a recording that goes on growing.

#include "RecordingTestSupport.h"

#include "app/recording/MessT.h"
#include "app/recording/RecordingChartWindow.h"
#include "app/recording/RecordingTableModel.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace rmk40::test {
namespace {

// Midnight at the start of 1 June 2026. The minute numbers here and in the tests count from it:
// SpikeMinute is 3 * 1440 + 870 = 5190, which is 4 June, 14:30.
const QDateTime Start = RecordingClock(2026, 6, 1);
constexpr int Minutes = 7 * 24 * 60;
constexpr int SpikeMinute = 3 * 24 * 60 + 14 * 60 + 30;  // day 4, 14:30
// The pause takes in PauseFrom but not PauseTo: minutes 7200 to 7559 have no line, and 7560, 06:00
// on 6 June, is the first after it. The file so holds 10080 - 360 = 9720 lines.
constexpr int PauseFrom = 5 * 24 * 60, PauseTo = PauseFrom + 6 * 60;

// A week at one line a minute: temperature and humidity over the day, a
// one-minute temperature spike, six hours paused, phase 3 absent.
QByteArray Week()
{
    QByteArray bytes = Header();
    for (int m = 0; m < Minutes; ++m) {
        if (m >= PauseFrom && m < PauseTo)
            continue;
        // One sine wave a day keeps the temperature between 22 and 30 and the humidity between 45
        // and 65, so no other line has a temperature near the 47 of the spike.
        const double day = std::sin(m * 2 * M_PI / 1440);
        const int temperature = m == SpikeMinute ? 47 : static_cast<int>(std::lround(26 + 4 * day));
        const int humidity = static_cast<int>(std::lround(55 - 10 * day));
        bytes += RecordedLine(Start.addSecs(60 * m), {temperature, humidity, 229 + m % 3, 231 - m % 2, std::nullopt});
    }
    return bytes;
}

// Each test starts with the week loaded and the chart not yet opened. A test that needs other data
// writes the file anew and calls LoadRecording() again before Open().
class ChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.TempMin = 20;
        settings.TempMax = 35;
        settings.HumMin = 30;
        settings.HumMax = 90;
        scratch.Write(Week());
        viewer.LoadRecording(false);
        viewer.show();
        window().resize(1000, 700);
        // Takes the place of the file dialog, which would block the test. promptAnswer is read at
        // the moment of the call, so a test sets it before the click; an empty answer means
        // cancelled.
        window().SetSaveNamePrompt([this](const QString&, const QString& filter) {
            prompts << filter;
            return promptAnswer;
        });
    }

    RecordingChartWindow& window() { return viewer.Chart(); }
    RecordingChart& chart() { return viewer.Chart().Chart(); }

    // Waits for the decimation of the view now shown.
    bool Drawn()
    {
        // The view changes at once but its columns are worked out in the background, so
        // CurrentDecimation() may still belong to an earlier view. Range and column count must
        // both match, or a test would read columns of the wrong times.
        return WaitWithEvents([this] {
            const auto& d = chart().CurrentDecimation();
            return !window().IsDrawing() && d && d->from == chart().ViewFrom() && d->to == chart().ViewTo()
                && d->columns == chart().PlotColumns();
        });
    }
    void Open()
    {
        viewer.ShowChart();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        ASSERT_TRUE(Drawn());
    }
    // Gives the x of a minute in the view shown now: 58 at ViewFrom(), 58 + PlotColumns() at
    // ViewTo(). In the full view SpikeMinute lies at 5190 / 10079, about 0.515 of the columns. A
    // minute outside the view gets an x outside the plot.
    int XOfMinute(int minute)
    {
        const double seconds = static_cast<double>(Start.addSecs(60 * minute).toSecsSinceEpoch());
        const double fraction = (seconds - static_cast<double>(chart().ViewFrom()))
            / static_cast<double>(chart().ViewTo() - chart().ViewFrom());
        return 58 + static_cast<int>(std::lround(fraction * chart().PlotColumns()));
    }
    template <typename T>
    T* Control(const char* name)
    {
        return FindControl<T>(window(), name);
    }
    // Qt counts a wheel turn in eighths of a degree, 120 to the usual notch; positive notches zoom
    // in. sendEvent() returns after the event is handled, so the new view can be read at once, but
    // its drawing must be awaited.
    void Wheel(QPoint at, int notches)
    {
        QWheelEvent event(at, chart().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart(), &event);
    }

    // The order matters: the viewer is built from the settings and the path in scratch and reports
    // into reports, so these three are declared before it and destroyed after it.
    ScratchDir scratch;
    MonitorSettings settings;
    QStringList reports;
    TMessTab viewer {settings, [this](const FileResult& failure) { reports << QString::fromStdString(failure.Text()); },
                     scratch.FilePath()};
    QStringList prompts;
    QString promptAnswer;
};

TEST_F(ChartTest, TheWholeRecordingIsDrawnAtOnceWithItsSpikeAndPause)
{
    Open();
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Diagramm"));
    EXPECT_EQ(chart().ViewFrom(), Start.toSecsSinceEpoch());
    EXPECT_EQ(chart().ViewTo(), Start.addSecs(60 * (Minutes - 1)).toSecsSinceEpoch());
    const Decimation& d = *chart().CurrentDecimation();
    // A column of the full view covers ten minutes or more, so the one-minute spike shows only if
    // the column keeps its highest value and not an average or a sample.
    const int spike = d.ColumnOf(Start.addSecs(60 * SpikeMinute).toSecsSinceEpoch());
    EXPECT_EQ(d.channels[0][static_cast<std::size_t>(spike)].max, 47);
    const int resumed = d.ColumnOf(Start.addSecs(60 * PauseTo).toSecsSinceEpoch());
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_TRUE(d.channels[static_cast<std::size_t>(channel)][static_cast<std::size_t>(resumed)].gapBefore);
    EXPECT_FALSE(d.channels[4][0].present);  // phase 3 was absent

    chart().SetCrossHair(QPoint(XOfMinute(SpikeMinute), 60));
    const QString text = chart().CrossHairText();
    EXPECT_TRUE(text.contains(QStringLiteral("Temperatur: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("47 \u00B0C"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("04.06.2026 14:"))) << text.toStdString();

    // A picture for people to look at (not compared).
    const QString dir = QStringLiteral(RMK40_ARTIFACT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(window().grab().save(dir + QStringLiteral("/recording-chart.png")));
}

TEST_F(ChartTest, ASlowDrawingShowsItsProgressAndZoomingAgainCancelsIt)
{
    std::atomic<bool> release {false};
    std::atomic<int> waiting {0};
    // Holds each reading back until the test releases it. It runs beside the test's own thread,
    // hence the atomics, and must also end on cancel: the zoom below comes while release is still
    // false.
    window().SetBeforeReading([&](const std::atomic<bool>& cancel) {
        ++waiting;
        while (!release && !cancel)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // Not Open(), which waits for a finished drawing and would fail while the hook holds it back.
    viewer.ShowChart();
    auto* progress = Control<QProgressBar>("Progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());  // not before half a second
    ASSERT_TRUE(WaitWithEvents([&] { return progress->isVisible(); }));
    EXPECT_TRUE(window().IsDrawing());
    EXPECT_EQ(progress->value(), 0);

    // The count before the zoom, say 1; once it has grown to 2, a reading for the zoomed view has
    // begun although the first was never released.
    const int before = waiting;
    Wheel(QPoint(XOfMinute(SpikeMinute), 100), 2);  // the operator zooms again
    const qint64 zoomedFrom = chart().ViewFrom();
    ASSERT_TRUE(WaitWithEvents([&] { return waiting > before; }));
    release = true;
    ASSERT_TRUE(Drawn());
    EXPECT_EQ(chart().CurrentDecimation()->from, zoomedFrom);
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(ChartTest, TheWheelZoomsAboutThePointerAndAllesZeigenShowsAllAgain)
{
    Open();
    const qint64 fullFrom = chart().ViewFrom(), fullTo = chart().ViewTo();
    const QPoint at(XOfMinute(SpikeMinute), 100);
    const qint64 pivot = Start.addSecs(60 * SpikeMinute).toSecsSinceEpoch();
    Wheel(at, 3);
    const qint64 span = chart().ViewTo() - chart().ViewFrom();
    // Each notch leaves 0.8 of the span, so three leave 0.512: of 604740 seconds about 309627
    // remain. The tolerance allows for rounding both ends to whole seconds.
    EXPECT_NEAR(static_cast<double>(span), (fullTo - fullFrom) * std::pow(0.8, 3), 2.0);
    EXPECT_LT(chart().ViewFrom(), pivot);
    EXPECT_GT(chart().ViewTo(), pivot);
    ASSERT_TRUE(Drawn());

    for (int i = 0; i < 40; ++i)
        Wheel(at, 3);  // zooms no further than the shortest span
    EXPECT_EQ(chart().ViewTo() - chart().ViewFrom(), RecordingChart::ShortestSpan);
    Wheel(at, -200);
    EXPECT_EQ(chart().ViewFrom(), fullFrom);
    EXPECT_EQ(chart().ViewTo(), fullTo);

    Wheel(at, 5);
    QTest::mouseClick(Control<QPushButton>("AllesZeigen"), Qt::LeftButton);
    EXPECT_EQ(chart().ViewFrom(), fullFrom);
    EXPECT_EQ(chart().ViewTo(), fullTo);
    ASSERT_TRUE(Drawn());
}

TEST_F(ChartTest, ARubberBandZoomsToOneDaysSpikeAndExportsThatDay)
{
    Open();
    // Midnight to midnight of 4 June, minutes 4320 to 5760. Both are worked out before the press,
    // as XOfMinute() goes by the view shown and the release changes it.
    const int left = XOfMinute(3 * 24 * 60), right = XOfMinute(4 * 24 * 60);
    QTest::mousePress(&chart(), Qt::LeftButton, {}, QPoint(left, 100));
    QTest::mouseMove(&chart(), QPoint((left + right) / 2, 120));
    QTest::mouseMove(&chart(), QPoint(right, 150));
    QTest::mouseRelease(&chart(), Qt::LeftButton, {}, QPoint(right, 150));
    const qint64 dayFrom = Start.addDays(3).toSecsSinceEpoch();
    // The seconds to one pixel of the full view, 672 if there are 900 columns. The band can be no
    // finer, so its start may be off by two pixels and its length, having two ends, by three.
    const qint64 pixel
        = (Start.addSecs(60 * Minutes).toSecsSinceEpoch() - Start.toSecsSinceEpoch()) / chart().PlotColumns();
    EXPECT_NEAR(static_cast<double>(chart().ViewFrom()), static_cast<double>(dayFrom), 2.0 * pixel);
    EXPECT_NEAR(static_cast<double>(chart().ViewTo() - chart().ViewFrom()), 86400.0, 3.0 * pixel);
    ASSERT_TRUE(Drawn());
    const Decimation& d = *chart().CurrentDecimation();
    EXPECT_EQ(
        d.channels[0][static_cast<std::size_t>(d.ColumnOf(Start.addSecs(60 * SpikeMinute).toSecsSinceEpoch()))].max,
        47);

    promptAnswer = scratch.FilePath(QStringLiteral("day.csv"));
    QSignalSpy exported(&window(), &RecordingChartWindow::Exported);
    QTest::mouseClick(Control<QPushButton>("Exportieren"), Qt::LeftButton);
    ASSERT_EQ(prompts, QStringList {QStringLiteral("CSV-Datei (*.csv)")});
    ASSERT_TRUE(WaitWithEvents([&] { return exported.size() == 1; }));
    // Exported carries the error text, which is empty when the file was written.
    EXPECT_EQ(exported[0][0].toString(), QString());
    EXPECT_FALSE(window().IsExporting());
    EXPECT_TRUE(Control<QPushButton>("Exportieren")->isEnabled());
    const QList<QByteArray> rows = scratch.Read(QStringLiteral("day.csv")).split('\n');
    // A span of 86400 seconds gives 1441 lines. The view seldom begins on a whole minute, so one
    // row more or less is allowed; the day lies clear of the pause, which would lower the count.
    const qint64 lines = (chart().ViewTo() - chart().ViewFrom()) / 60 + 1;               // one a minute, both ends
    ASSERT_NEAR(static_cast<double>(rows.size()), static_cast<double>(lines + 2), 1.0);  // header, empty tail
    // The first row is the first whole minute in the view, found by rounding up: a start one
    // second past a minute gives the next minute, while a start on the minute stays where it is.
    EXPECT_TRUE(rows[1].startsWith(IsoTimestamp(chart().ViewFrom() + 59 - (chart().ViewFrom() + 59) % 60).toLatin1()))
        << rows[1].toStdString();
    EXPECT_TRUE(scratch.Read(QStringLiteral("day.csv")).contains(",47,"));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ChartTest, AnExportThatFailsIsReported)
{
    Open();
    QSignalSpy exported(&window(), &RecordingChartWindow::Exported);
    window().ExportShown(scratch.FilePath(QStringLiteral("missing/dir/out.csv")));
    // The export goes on after the call has returned. The button is disabled meanwhile, and the
    // failure, here a folder that does not exist, comes with Exported and once in reports.
    EXPECT_TRUE(window().IsExporting());
    EXPECT_FALSE(Control<QPushButton>("Exportieren")->isEnabled());
    ASSERT_TRUE(WaitWithEvents([&] { return exported.size() == 1; }));
    EXPECT_FALSE(exported[0][0].toString().isEmpty());
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(ChartTest, TheRightButtonPansWithinTheRecording)
{
    Open();
    // Five notches leave about a third of the week, with room on either side; the full view could
    // not be panned at all.
    Wheel(QPoint(XOfMinute(Minutes / 2), 100), 5);
    const qint64 span = chart().ViewTo() - chart().ViewFrom();
    const qint64 from = chart().ViewFrom();
    QTest::mousePress(&chart(), Qt::RightButton, {}, QPoint(400, 100));
    QTest::mouseMove(&chart(), QPoint(300, 100));
    QTest::mouseRelease(&chart(), Qt::RightButton, {}, QPoint(300, 100));
    EXPECT_GT(chart().ViewFrom(), from);  // dragged left: later times come in
    EXPECT_NEAR(static_cast<double>(chart().ViewTo() - chart().ViewFrom()), static_cast<double>(span), 1.0);
    for (int i = 0; i < 20; ++i) {
        QTest::mousePress(&chart(), Qt::RightButton, {}, QPoint(100, 100));
        QTest::mouseMove(&chart(), QPoint(900, 100));
        QTest::mouseRelease(&chart(), Qt::RightButton, {}, QPoint(900, 100));
    }
    EXPECT_EQ(chart().ViewFrom(), chart().FullFrom());  // stops at the start
    ASSERT_TRUE(Drawn());
}

TEST_F(ChartTest, KeysZoomPanAndShowAll)
{
    Open();
    const qint64 fullFrom = chart().ViewFrom(), fullTo = chart().ViewTo();
    QTest::keyClick(&chart(), Qt::Key_Plus);
    QTest::keyClick(&chart(), Qt::Key_Plus);
    const qint64 span = chart().ViewTo() - chart().ViewFrom();
    // The keys zoom about the middle of the view, not about a pointer: twice 0.8 leaves 0.64 of
    // the span, with the centre where it was.
    EXPECT_NEAR(static_cast<double>(span), (fullTo - fullFrom) * 0.64, 2.0);
    EXPECT_NEAR((chart().ViewFrom() + chart().ViewTo()) / 2.0, (fullFrom + fullTo) / 2.0, 1.0);
    const qint64 from = chart().ViewFrom();
    QTest::keyClick(&chart(), Qt::Key_Right);
    EXPECT_NEAR(static_cast<double>(chart().ViewFrom() - from), span * 0.1, 2.0);
    QTest::keyClick(&chart(), Qt::Key_Left);
    QTest::keyClick(&chart(), Qt::Key_Left);
    EXPECT_NEAR(static_cast<double>(from - chart().ViewFrom()), span * 0.1, 2.0);
    QTest::keyClick(&chart(), Qt::Key_Minus);
    EXPECT_NEAR(static_cast<double>(chart().ViewTo() - chart().ViewFrom()), span / 0.8, 2.0);
    QTest::keyClick(&chart(), Qt::Key_Home);
    EXPECT_EQ(chart().ViewFrom(), fullFrom);
    EXPECT_EQ(chart().ViewTo(), fullTo);
    ASSERT_TRUE(Drawn());
}

TEST_F(ChartTest, SeriesSwitchedOffLeaveTheChartAndTheCrossHair)
{
    Open();
    auto* humidity = Control<QCheckBox>("Series1");
    ASSERT_NE(humidity, nullptr);
    EXPECT_EQ(humidity->text(), QStringLiteral("Feuchtigkeit"));
    chart().SetCrossHair(QPoint(XOfMinute(100), 60));
    EXPECT_TRUE(chart().CrossHairText().contains(QStringLiteral("Feuchtigkeit: ")));
    humidity->click();
    EXPECT_FALSE(chart().IsSeriesVisible(1));
    EXPECT_FALSE(chart().CrossHairText().contains(QStringLiteral("Feuchtigkeit")));
    EXPECT_TRUE(chart().CrossHairText().contains(QStringLiteral("Phase 1: ")));
    for (const char* name : {"Series0", "Series2", "Series3", "Series4"})
        Control<QCheckBox>(name)->click();
    chart().repaint();                                  // nothing to draw is drawn without trouble
    EXPECT_EQ(chart().CrossHairText().count('\n'), 0);  // only the time
}

TEST_F(ChartTest, DamagedLinesAreLeftOutCountedAndShownInTheGrid)
{
    QByteArray bytes = Header();
    for (int m = 0; m < 20; ++m)
        bytes += RecordedLine(Start.addSecs(60 * m), {26, 50, 230, 229, {}});
    // Each line is damaged so that a careless reading would show: the first would give phase 2 as
    // 22 instead of 229, the others a temperature of 99. The checks on channels 0 and 3 below look
    // for just these values.
    const QByteArray damaged[] = {
        "\"01.06.26\",\"00:20:00\",26,50,230,22\r\n",    // cut off after "22"
        "\"32.13.26\",\"00:21:00\",99,50,230,229,\r\n",  // no such date
        "\"01.06.26\",\"25:61:00\",99,50,230,229,\r\n",  // no such time
    };
    for (const QByteArray& line : damaged)
        bytes += line;
    for (int m = 22; m < 40; ++m)
        bytes += RecordedLine(Start.addSecs(60 * m), {26, 50, 230, 229, {}});
    scratch.Write(bytes);
    viewer.LoadRecording(false);
    Open();

    EXPECT_EQ(Control<QLabel>("Unlesbar")->text(), QStringLiteral("3 Zeilen nicht lesbar"));
    const Decimation& d = *chart().CurrentDecimation();
    EXPECT_EQ(d.unreadable, 3);
    for (const DecimatedColumn& column : d.channels[0])
        EXPECT_TRUE(!column.present || column.max == 26);
    for (const DecimatedColumn& column : d.channels[3])
        EXPECT_TRUE(!column.present || column.min == 229);
    // The grid shows them as they are: grid row 21 is the 21st data line.
    EXPECT_EQ(viewer.Model().Cell(21, 5), QStringLiteral("22"));
    EXPECT_EQ(viewer.Model().Cell(22, 0), QStringLiteral("32.13.26"));
    EXPECT_EQ(viewer.Model().Cell(23, 1), QStringLiteral("25:61:00"));

    // A whole recording again: nothing is said.
    scratch.Write(Week());
    QTest::mouseClick(Control<QPushButton>("Aktualisieren"), Qt::LeftButton);
    ASSERT_TRUE(Drawn());
    EXPECT_EQ(Control<QLabel>("Unlesbar")->text(), QString());
}

TEST_F(ChartTest, AlsBildSpeichernWritesAPng)
{
    Open();
    promptAnswer = scratch.FilePath(QStringLiteral("chart.png"));
    QTest::mouseClick(Control<QPushButton>("AlsBild"), Qt::LeftButton);
    QImage image;
    ASSERT_TRUE(image.load(promptAnswer, "PNG"));
    EXPECT_EQ(image.size(), chart().size() * chart().devicePixelRatio());

    promptAnswer = scratch.FilePath(QStringLiteral("missing/dir/chart.png"));
    QTest::mouseClick(Control<QPushButton>("AlsBild"), Qt::LeftButton);
    EXPECT_EQ(reports,
              QStringList {"Kann nicht nach " + promptAnswer + " schreiben: Datei oder Ordner nicht gefunden"});
    promptAnswer.clear();  // cancelled: nothing happens
    QTest::mouseClick(Control<QPushButton>("AlsBild"), Qt::LeftButton);
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(ChartTest, ANameWithoutExtensionGetsTheFiltersOne)
{
    Open();
    // The name has no extension, so the one in the filter is added: diagramm becomes diagramm.png,
    // and no file of the bare name may be left.
    promptAnswer = scratch.FilePath(QStringLiteral("diagramm"));
    QTest::mouseClick(Control<QPushButton>("AlsBild"), Qt::LeftButton);
    QImage image;
    EXPECT_TRUE(image.load(scratch.FilePath(QStringLiteral("diagramm.png")), "PNG"));
    EXPECT_FALSE(QFile::exists(promptAnswer));

    QSignalSpy exported(&window(), &RecordingChartWindow::Exported);
    promptAnswer = scratch.FilePath(QStringLiteral("daten"));
    QTest::mouseClick(Control<QPushButton>("Exportieren"), Qt::LeftButton);
    ASSERT_TRUE(WaitWithEvents([&] { return exported.count() == 1; }));
    EXPECT_TRUE(QFile::exists(scratch.FilePath(QStringLiteral("daten.csv"))));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ChartTest, LimitLinesStayOutOfTheLegendTexts)
{
    // Limits at the top of their panels' values, where the legends stand.
    settings.HumMax = 90;
    settings.P1Max = 260;
    settings.P2Max = 260;
    Open();
    chart().SetBands({ChannelBand {20, 47}, ChannelBand {30, 90}, ChannelBand {200, 260}, ChannelBand {200, 260},
                      ChannelBand {200, 260}});
    const QImage image = chart().grab().toImage();
    for (int channel = 0; channel < 4; ++channel) {
        const QRect legend = chart().LegendRect(channel);
        // An empty rectangle would have no pixels to count and would pass unnoticed.
        ASSERT_FALSE(legend.isEmpty()) << channel;
        // Counts the pixels of the legend that have exactly the limit colour of one of the
        // channels; the lines of the other channels are looked for too, not only the channel's
        // own.
        int struck = 0;
        for (int y = legend.top(); y <= legend.bottom(); ++y)
            for (int x = legend.left(); x <= legend.right(); ++x)
                for (int limits = 0; limits < RecordingChannelCount; ++limits)
                    struck += image.pixel(x, y) == RecordingChart::LimitColor(limits).rgb() ? 1 : 0;
        EXPECT_EQ(struck, 0) << RecordingChart::ChannelTitle(channel).toStdString();
    }
}

TEST_F(ChartTest, TheTimeLabelsFitAfterZooming)
{
    Open();
    const qint64 hour = Start.addSecs(3600).toSecsSinceEpoch();
    // The last tick on the right edge, with labels of seconds, of minutes
    // and of days; then zoomed with the wheel at the right edge.
    for (const auto& [from, to] : {std::pair {hour + 5, hour + 105}, std::pair {hour - 1800, hour},
                                   std::pair {chart().FullFrom(), Start.addDays(6).toSecsSinceEpoch()}}) {
        // The label at the last tick is the one that could run past the right edge. Spans of 100
        // seconds, 30 minutes and six days put labels of different forms there.
        chart().SetView(from, to);
        const std::vector<RecordingChart::AxisLabel> labels = chart().TimeLabels();
        ASSERT_FALSE(labels.empty());
        for (const RecordingChart::AxisLabel& label : labels) {
            EXPECT_GE(label.rect.left(), 0) << label.text.toStdString();
            EXPECT_LE(label.rect.right(), chart().width()) << label.text.toStdString();
        }
    }
    chart().SetView(hour + 5, hour + 105);
    // The tick at the very edge keeps its label, here 01:01:45, and does not lose it for want of
    // room.
    EXPECT_EQ(chart().TimeLabels().back().text, RecordingDateTime(hour + 105).toString(QStringLiteral("HH:mm:ss")));
    for (int notch = 0; notch < 12; ++notch) {
        Wheel(QPoint(chart().width() - 13, 100), 1);
        for (const RecordingChart::AxisLabel& label : chart().TimeLabels())
            EXPECT_LE(label.rect.right(), chart().width()) << notch << " " << label.text.toStdString();
    }
}

TEST_F(ChartTest, TheChartFollowsTheGrowingRecording)
{
    Open();
    const qint64 end = chart().ViewTo();
    QFile file(scratch.FilePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Sixty lines, minutes 10080 to 10139; the last line so far was that of minute 10079, so the
    // end moves by 60 * 60 seconds.
    for (int m = Minutes; m < Minutes + 60; ++m)
        file.write(RecordedLine(Start.addSecs(60 * m), {30, 50, 230, 230, {}}));
    file.close();
    QTest::mouseClick(Control<QPushButton>("Aktualisieren"), Qt::LeftButton);
    EXPECT_EQ(chart().FullTo(), end + 3600);
    EXPECT_EQ(chart().ViewTo(), end + 3600);
    EXPECT_EQ(chart().ViewFrom(), chart().FullFrom());  // the whole recording stays in view
    ASSERT_TRUE(Drawn());
    EXPECT_EQ(viewer.Model().GridRowCount(), Minutes - (PauseTo - PauseFrom) + 60 + 3);
}

TEST_F(ChartTest, AViewOfTheEndFollowsOnItsOwn)
{
    Open();
    // Zoomed in, dragged away from the end and back again: the second drag is 90 pixels longer
    // than the first, so the view is pushed against the end and ViewTo() equals FullTo() exactly.
    Wheel(QPoint(chart().width() - 20, 100), 4);
    QTest::mousePress(&chart(), Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseMove(&chart(), QPoint(chart().width() - 10, 100));  // from the end of the recording
    QTest::mouseRelease(&chart(), Qt::RightButton, {}, QPoint(chart().width() - 10, 100));
    QTest::mousePress(&chart(), Qt::RightButton, {}, QPoint(chart().width() - 10, 100));
    QTest::mouseMove(&chart(), QPoint(10, 100));
    QTest::mouseRelease(&chart(), Qt::RightButton, {}, QPoint(10, 100));
    ASSERT_EQ(chart().ViewTo(), chart().FullTo());
    const qint64 span = chart().ViewTo() - chart().ViewFrom();
    ASSERT_TRUE(Drawn());
    const qint64 end = chart().FullTo();
    QFile file(scratch.FilePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(RecordedLine(Start.addSecs(60 * Minutes), {31, 50, 230, 230, {}}));
    file.close();
    // Aktualisieren is not pressed here: the chart has to notice the longer file by itself while
    // events are handled.
    ASSERT_TRUE(WaitWithEvents([&] { return chart().FullTo() == end + 60; }));
    EXPECT_EQ(chart().ViewTo(), end + 60);
    EXPECT_EQ(chart().ViewTo() - chart().ViewFrom(), span);
    ASSERT_TRUE(Drawn());
    EXPECT_EQ(chart().CurrentDecimation()->channels[0].back().last, 31);
}

TEST_F(ChartTest, ClearingTheFileWithTheChartOpen)
{
    Open();
    Wheel(QPoint(300, 100), 2);  // a decimation may still run
    // There is no Drawn() before this, so the file may be cleared while a reading is under way;
    // that must end without a report.
    viewer.ClearTab();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(scratch.Read(), Header());
    EXPECT_TRUE(reports.isEmpty());
}

// Done without the fixture, whose SetUp() loads a week. The one line has no time, so there is no
// range and no drawing may start. No decimation and one without columns are both accepted, and
// painting must cope with either.
TEST(ChartEmptyTest, ARecordingWithoutTimesShowsAnEmptyChart)
{
    ScratchDir scratch;
    scratch.Write(Header() + "garbled\r\n");
    MonitorSettings settings;
    TMessTab viewer(settings, {}, scratch.FilePath());
    viewer.LoadRecording(false);
    viewer.ShowChart();
    EXPECT_FALSE(viewer.Chart().IsDrawing());
    EXPECT_FALSE(viewer.Chart().Chart().CurrentDecimation().value_or(Decimation {}).columns > 0);
    viewer.Chart().Chart().repaint();
}

}  // namespace
}  // namespace rmk40::test
