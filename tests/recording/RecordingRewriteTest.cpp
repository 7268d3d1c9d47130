// A recording that another program rewrites shorter while the viewer and its
// chart read it: the program goes on and shows the new content.

#include "RecordingTestSupport.h"

#include "app/recording/MessT.h"
#include "app/recording/RecordingChartWindow.h"
#include "app/recording/RecordingTableModel.h"

#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace rmk40::test {
namespace {

const QDateTime Start = RecordingClock(2026, 1, 1);

QByteArray Recording(int lines, int temperature)
{
    QByteArray bytes = Header();
    for (int i = 0; i < lines; ++i)
        bytes += RecordedLine(Start.addSecs(2 * i), {temperature, 50, 230, 229, {}});
    return bytes;
}

// Rewrites the file in place as another program would: shortened to
// nothing first, then written in pieces.
void Rewrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return;
    constexpr qsizetype Piece = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += Piece)
        file.write(bytes.mid(at, Piece));
}

TEST(RecordingRewriteTest, ARecordingRewrittenShorterUnderTheOpenViewerIsShownAnew)
{
    ScratchDir scratch;
    constexpr int Lines = 100000;
    constexpr int Rounds = 24;
    scratch.Write(Recording(Lines, 20));
    MonitorSettings settings;
    TMessTab viewer(settings, {}, scratch.FilePath());
    viewer.LoadRecording(false);
    viewer.show();
    viewer.ShowChart();
    RecordingChart& chart = viewer.Chart().Chart();

    // Each round shorter than the one before, with another temperature.
    const auto linesIn = [](int round) { return Lines - (round + 1) * (Lines / (Rounds + 1)); };
    std::atomic<bool> written {false};
    std::jthread writer([&] {
        for (int round = 0; round < Rounds; ++round)
            Rewrite(scratch.FilePath(), Recording(linesIn(round), 21 + round));
        written = true;
    });
    // Reads rows all over the file, the last ones above all, and lets the
    // chart draw its view again and again, while the file changes.
    int pass = 0;
    const auto readAndDraw = [&] {
        const int rows = viewer.Model().GridRowCount();
        for (int row = std::max(1, rows - 40); row < rows; ++row)
            for (int column = 0; column < RecordingTableModel::ColumnCount; ++column)
                viewer.Model().Cell(row, column);
        viewer.Model().Cell(1 + pass * 7919 % std::max(1, rows - 3), 2);
        if (pass % 8 == 0)
            viewer.Refresh();
        if (pass % 4 == 0)
            chart.ShowAll();
        QCoreApplication::processEvents();
        ++pass;
    };
    WaitFor([&written] { return written.load(); }, std::chrono::milliseconds(120000), readAndDraw);
    writer.join();
    ASSERT_TRUE(written);

    const int last = linesIn(Rounds - 1);
    viewer.Chart().Refresh();  // "Aktualisieren": the grid and the chart
    EXPECT_EQ(viewer.Model().GridRowCount(), last + 3);
    EXPECT_EQ(viewer.Model().Cell(last, 2), QStringLiteral("%1").arg(20 + Rounds));
    EXPECT_EQ(viewer.Model().Cell(last, 1), Start.addSecs(2 * (last - 1)).toString(QStringLiteral("HH:mm:ss")));
    ASSERT_TRUE(WaitWithEvents([&] {
        const auto& d = chart.CurrentDecimation();
        return !viewer.Chart().IsDrawing() && d && d->to == chart.ViewTo();
    }));
    EXPECT_EQ(chart.ViewTo(), Start.addSecs(2 * (last - 1)).toSecsSinceEpoch());
    EXPECT_EQ(chart.CurrentDecimation()->channels[0].back().last, 20 + Rounds);
}

}  // namespace
}  // namespace rmk40::test
