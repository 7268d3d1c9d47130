// Reducing the recording to pixel columns: minimum and maximum survive, the
// work split over threads gives the same columns as one pass, pauses become
// gaps, and a new request cancels the one running.

#include "RecordingTestSupport.h"

#include "app/recording/DecimationRunner.h"
#include "app/recording/RecordingDecimation.h"
#include "app/recording/RecordingLines.h"
#include "app/recording/RecordingTimeSearch.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <random>

namespace rmk40::test {
namespace {

// Checks the reduction of a recording to pixel columns by generating lines from this start time
// and comparing the columns with values worked out in each test. The fixture's Request writes and
// loads the lines and describes the whole recording as a request; Run passes that to Decimate and
// unwraps the result. Cancellation is tried on Decimate directly and through DecimationRunner,
// which delivers its result by signal. The interval test stands apart and covers the typical step
// and gap threshold that Request puts into its requests.
const QDateTime Start = RecordingClock(2026, 3, 1, 12, 0, 0);

class DecimationTest : public ::testing::Test {
protected:
    // Writes the lines, loads them and asks for the whole time span.
    DecimationRequest Request(const QByteArray& body, int columns)
    {
        scratch.Write(Header() + body);
        // The ASSERT_ macros need a function returning void, so failures in this helper are
        // recorded and the test carries on.
        EXPECT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
        const auto span = RecordingTimeSpan(lines);
        EXPECT_TRUE(span.has_value());
        DecimationRequest request;
        request.file = lines.File();
        request.begin = lines.LineStart(1);  // after the header, the grid's fixed row
        request.end = lines.ByteSize();
        // With no readable time there is no span to dereference; the zeros let the helper finish
        // after the expectation above has failed.
        request.from = span ? span->first : 0;
        request.to = span ? span->second : 0;
        request.columns = columns;
        request.gapSeconds = GapThreshold(TypicalStep(lines));
        return request;
    }
    // For requests expected to finish. The flag stays false, and a missing result fails the test
    // but still hands back a default Decimation.
    static Decimation Run(const DecimationRequest& request)
    {
        std::atomic<bool> cancel {false};
        std::optional<Decimation> result = Decimate(request, cancel);
        EXPECT_TRUE(result.has_value());
        return result.value_or(Decimation {});
    }

    ScratchDir scratch;
    // Declared after scratch and therefore destroyed before it, so the loaded lines go before the
    // directory they came from.
    RecordingLines lines;
};

// 10000 lines at 2 s spread over 100 columns put about 100 lines into each, so a single odd value
// survives only if the extremes are kept rather than a sample or a mean.
TEST_F(DecimationTest, ASpikeAndADipKeepTheirColumnsMinimumAndMaximum)
{
    QByteArray body;
    for (int i = 0; i < 10000; ++i) {
        const int temperature = i == 5123 ? 48 : i == 7777 ? 10 : 22;
        body += RecordedLine(Start.addSecs(2 * i), {temperature, 40 + i % 3, std::nullopt, 230, 231});
    }
    const Decimation d = Run(Request(body, 100));
    ASSERT_EQ(d.columns, 100);
    const int spikeColumn = d.ColumnOf(Start.addSecs(2 * 5123).toSecsSinceEpoch());
    const int dipColumn = d.ColumnOf(Start.addSecs(2 * 7777).toSecsSinceEpoch());
    ASSERT_NE(spikeColumn, dipColumn);
    for (int c = 0; c < d.columns; ++c) {
        const DecimatedColumn& t = d.channels[0][static_cast<std::size_t>(c)];
        ASSERT_TRUE(t.present) << c;
        EXPECT_EQ(t.max, c == spikeColumn ? 48 : 22) << c;
        EXPECT_EQ(t.min, c == dipColumn ? 10 : 22) << c;
        EXPECT_FALSE(t.gapBefore) << c;
        const DecimatedColumn& h = d.channels[1][static_cast<std::size_t>(c)];
        // Humidity cycles through 40, 41 and 42, and each column holds many cycles, so both
        // extremes appear everywhere.
        EXPECT_EQ(h.min, 40);
        EXPECT_EQ(h.max, 42);
        EXPECT_FALSE(d.channels[2][static_cast<std::size_t>(c)].present);  // never recorded
    }
    EXPECT_EQ(d.channels[0].front().first, 22);
    EXPECT_EQ(d.channels[1].front().first, 40);  // the first line's humidity
    // 9999 is divisible by 3, so the last line's humidity is 40.
    EXPECT_EQ(d.channels[1].back().last, 40 + 9999 % 3);
}

// The same columns whether one thread reads the lines or several do, with
// pauses everywhere (so also where a thread's share begins) and damaged
// lines between. Long lines (fields past the seventh are not read) give
// every thread a share with few lines.
TEST_F(DecimationTest, ThreadsGiveTheColumnsOfOnePass)
{
    // The fixed seed makes each run produce the same recording.
    std::mt19937 random(7);
    const QByteArray padding(400, ' ');  // long lines, still whole ones
    QByteArray body;
    struct Sample {
        qint64 seconds;
        int value;
    };
    std::vector<Sample> samples;
    qint64 offset = 0;
    for (int i = 0; i < 20000; ++i) {
        // About a third of the steps are 600 s and the rest 2 s, so 2 stays the typical step and
        // the gap threshold is 4.
        offset += random() % 3 == 0 ? 600 : 2;
        // Hits i = 0, 1007, 2014 and so on up to 19133, which makes the 20 unreadable lines
        // expected below. They are not added to samples.
        if (i % 1007 == 0)
            body += "garbled,,\r\n";
        // The cast comes before the subtraction because the generator's values are unsigned; the
        // result runs from -500 to 499.
        const int value = static_cast<int>(random() % 1000) - 500;
        samples.push_back({Start.addSecs(offset).toSecsSinceEpoch(), value});
        QByteArray line = RecordedLine(Start.addSecs(offset), {value, {}, {}, {}, {}});
        // Goes in before the closing CR LF, so the padding lengthens the line without splitting
        // it.
        line.insert(line.size() - 2, padding);
        body += line;
    }
    // One column forces all shares to be merged into a single cell, while 40000 columns outnumber
    // the 20000 samples and leave many cells empty.
    for (const int columns : {1, 7, 640, 1999, 40000}) {
        const DecimationRequest request = Request(body, columns);
        ASSERT_GT(request.end, 4 * 1024 * 1024);  // work for several threads
        const Decimation d = Run(request);
        EXPECT_EQ(d.unreadable, 20) << columns << " columns";  // the garbled lines
        std::vector<DecimatedColumn> expected(static_cast<std::size_t>(columns));
        std::optional<qint64> previous;
        // A plain single pass serves as the reference. It takes the column from ColumnOf, so the
        // contents of the columns are compared here, not their boundaries.
        for (const Sample& s : samples) {
            DecimatedColumn& cell = expected[static_cast<std::size_t>(d.ColumnOf(s.seconds))];
            // The gap flag is decided by the first sample of a column alone: a pause between two
            // samples of the same column leaves no mark, and the very first sample has no
            // predecessor.
            if (!cell.present)
                cell = {s.value, s.value, s.value, s.value, true, previous && s.seconds - *previous > 4};
            cell.min = std::min(cell.min, s.value);
            cell.max = std::max(cell.max, s.value);
            cell.last = s.value;
            previous = s.seconds;
        }
        int mismatches = 0;
        // Stops after five mismatches to keep a failure readable. For empty columns only the
        // present flag is compared.
        for (int c = 0; c < columns && mismatches < 5; ++c) {
            const DecimatedColumn& got = d.channels[0][static_cast<std::size_t>(c)];
            const DecimatedColumn& want = expected[static_cast<std::size_t>(c)];
            const bool same = got.present == want.present
                && (!want.present
                    || (got.first == want.first && got.min == want.min && got.max == want.max && got.last == want.last
                        && got.gapBefore == want.gapBefore));
            if (!same)
                ++mismatches;
            EXPECT_TRUE(same) << columns << " columns, #" << c;
        }
    }
}

TEST_F(DecimationTest, APauseInTheRecordingIsAGap)
{
    QByteArray body;
    for (int i = 0; i < 60; ++i)  // two minutes, one line every 2 s
        body += RecordedLine(Start.addSecs(2 * i), {22, 45, 230, 230, 230});
    // 2 * 59 is the offset of the last line before the pause, so recording resumes 718 s after the
    // start.
    const QDateTime resumed = Start.addSecs(2 * 59 + 600);  // ten minutes paused
    for (int i = 0; i < 60; ++i)
        body += RecordedLine(resumed.addSecs(2 * i), {23, 45, 230, 230, 230});
    const Decimation d = Run(Request(body, 360));  // 2 s per column
    const int resumedColumn = d.ColumnOf(resumed.toSecsSinceEpoch());
    for (int channel = 0; channel < RecordingChannelCount; ++channel) {
        int gaps = 0;
        for (int c = 0; c < d.columns; ++c) {
            const DecimatedColumn& cell = d.channels[static_cast<std::size_t>(channel)][static_cast<std::size_t>(c)];
            // The empty columns during the pause carry no flag; only the column where values
            // return does, once for each channel.
            if (cell.gapBefore) {
                ++gaps;
                EXPECT_EQ(c, resumedColumn) << channel;
            }
        }
        EXPECT_EQ(gaps, 1) << channel;
    }
}

// Gaps are judged per channel. Humidity is present from 80 s to 98 s and again at 200 s, a
// distance of 102 s, while temperature is there in every line and has no gap.
TEST_F(DecimationTest, ValuesRecordedOnlyOutsideTheBandLeaveGapsOfTheirOwn)
{
    QByteArray body;
    for (int i = 0; i < 100; ++i) {
        const bool outside = i >= 40 && i < 50;
        body += RecordedLine(
            Start.addSecs(2 * i),
            {22, outside ? std::optional<int>(96) : std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    }
    body += RecordedLine(Start.addSecs(2 * 100), {22, 97, std::nullopt, std::nullopt, std::nullopt});
    const Decimation d = Run(Request(body, 101));
    const auto& humidity = d.channels[1];
    // The first humidity at 80 s is no gap either, as nothing was recorded before it in that
    // channel.
    const int back = d.ColumnOf(Start.addSecs(200).toSecsSinceEpoch());
    for (int c = 0; c < d.columns; ++c) {
        EXPECT_EQ(humidity[static_cast<std::size_t>(c)].gapBefore, c == back) << c;
        EXPECT_FALSE(d.channels[0][static_cast<std::size_t>(c)].gapBefore) << c;
    }
}

TEST(RecordingIntervalTest, TheIntervalIsTheCommonestStep)
{
    ScratchDir scratch;
    QByteArray body = Header();
    // Every fourth line is a second late, so the steps are 31, 29, 30, 30 in turn: 30 occurs 24
    // times among 49 steps, 31 only 13 times and 29 only 12 times.
    for (int i = 0; i < 50; ++i)
        body += RecordedLine(Start.addSecs(30 * i + (i % 4 == 1 ? 1 : 0)), {22, {}, {}, {}, {}});
    scratch.Write(body);
    RecordingLines lines;
    ASSERT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    EXPECT_EQ(TypicalStep(lines), 30);
    EXPECT_EQ(GapThreshold(2), 4);    // "1s" records every 2 s; a line can lag by a poll
    EXPECT_EQ(GapThreshold(30), 45);  // half an interval of slack for the longer ones
    // A recording with a header and no lines has no steps to count, and the result is then 2.
    scratch.Write(Header());
    ASSERT_EQ(lines.Load(scratch.FilePath()), RecordingLines::LoadResult::Complete);
    EXPECT_EQ(TypicalStep(lines), 2);
}

TEST_F(DecimationTest, ACancelledDecimationGivesNothing)
{
    QByteArray body;
    for (int i = 0; i < 1000; ++i)
        body += RecordedLine(Start.addSecs(2 * i), {22, 45, 230, 230, 230});
    std::atomic<bool> cancel {true};
    // Calls Decimate directly because Run expects a result; the flag is already set when the work
    // begins.
    EXPECT_FALSE(Decimate(Request(body, 100), cancel).has_value());
}

TEST_F(DecimationTest, ANewRequestDropsTheOneRunning)
{
    QByteArray body;
    // Many lines, so that the first request is still being worked on when the second one arrives.
    for (int i = 0; i < 400000; ++i)
        body += RecordedLine(Start.addSecs(2 * i), {22, 45, 230, 230, 230});
    const DecimationRequest whole = Request(body, 500);
    DecimationRequest zoomed = whole;
    // One hour starting an hour into the recording; start and column count both differ from the
    // first request, which tells the two results apart.
    zoomed.from = whole.from + 3600;
    zoomed.to = whole.from + 7200;
    zoomed.columns = 300;

    DecimationRunner runner;
    std::vector<Decimation> delivered;
    // Connected before the first Start so that no delivery goes unnoticed.
    QObject::connect(&runner, &DecimationRunner::Finished, [&](const Decimation& d) { delivered.push_back(d); });
    runner.Start(whole);
    runner.Start(zoomed);
    EXPECT_TRUE(runner.IsRunning());
    ASSERT_TRUE(WaitWithEvents([&] { return !runner.IsRunning(); }));
    QCoreApplication::processEvents();  // a late result of the first would arrive now
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].from, zoomed.from);
    EXPECT_EQ(delivered[0].columns, 300);
    EXPECT_DOUBLE_EQ(runner.Progress(), 1.0);
}

TEST_F(DecimationTest, ARangeOutsideTheFileIsRefused)
{
    DecimationRequest request = Request(RecordedLine(Start, {22, {}, {}, {}, {}}), 10);
    // One byte past the end of the file. The refusal is not a missing result, which Run would
    // report as a failure, but a Decimation without any present cell in the channel checked.
    request.end = request.file->Size() + 1;
    const Decimation d = Run(request);
    for (const DecimatedColumn& cell : d.channels[0])
        EXPECT_FALSE(cell.present);
}

}  // namespace
}  // namespace rmk40::test
