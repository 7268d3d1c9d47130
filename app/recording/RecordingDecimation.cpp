/*
 * Reduces a byte range of the recording to a fixed number of time columns, reading it on several
 * threads. Decimate cuts the range at line starts, each thread fills a Share of its own, and the
 * Shares are merged in file order once the threads have ended. That order matters, because first
 * and last values and the pauses between values follow the order of the lines. The threads write
 * to separate elements and otherwise share only atomics, so no lock is needed.
 */
#include "app/recording/RecordingDecimation.h"

#include "app/recording/LineReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <thread>

namespace rmk40 {

namespace {

constexpr qint64 BytesPerThread = 1024 * 1024;
constexpr unsigned MostThreads = 8;
constexpr int LinesBetweenChecks = 16384;

// What one thread gathered from its share of the lines.
struct Share {
    Decimation columns;
    std::array<bool, RecordingChannelCount> any {};
    std::array<qint64, RecordingChannelCount> firstTime {};
    std::array<int, RecordingChannelCount> firstColumn {};
    std::array<qint64, RecordingChannelCount> lastTime {};
};

// Raises a reversed window's end to from and the column count to at least 1, so the span is never
// below one second and each channel has a column to index.
Decimation EmptyColumns(const DecimationRequest& request)
{
    Decimation result;
    result.from = request.from;
    result.to = std::max(request.to, request.from);
    result.columns = std::max(request.columns, 1);
    for (auto& channel : result.channels)
        channel.resize(static_cast<std::size_t>(result.columns));
    return result;
}

// Expects values in line order: first stays as set, last is overwritten. A pause is measured only
// against an earlier value of the same channel in this share, so the share's first value gets no
// gapBefore here and Merge decides it. With gapSeconds 120, a value at 1200 after one at 1000
// marks a gap if it opens a column.
void Add(Share& share, int channel, int column, std::int32_t value, qint64 seconds, qint64 gapSeconds)
{
    const auto c = static_cast<std::size_t>(channel);
    DecimatedColumn& cell = share.columns.channels[c][static_cast<std::size_t>(column)];
    if (!cell.present) {
        cell = {value, value, value, value, true, share.any[c] && seconds - share.lastTime[c] > gapSeconds};
    } else {
        cell.min = std::min(cell.min, value);
        cell.max = std::max(cell.max, value);
        cell.last = value;
    }
    if (!share.any[c]) {
        share.any[c] = true;
        share.firstTime[c] = seconds;
        share.firstColumn[c] = column;
    }
    share.lastTime[c] = seconds;
}

// Reads the lines of bytes [begin, end); false when cancelled.
bool ReadShare(const DecimationRequest& request, qint64 begin, qint64 end, Share& share,
               const std::atomic<bool>& cancel, std::atomic<qint64>* progress)
{
    LineReader reader(*request.file, begin, end);
    std::string_view line;
    qint64 reported = begin;
    int lines = 0;
    while (reader.Next(line)) {
        const std::optional<RecordingSample> sample = ParseRecordingSample(line);
        if (!sample) {
            ++share.columns.unreadable;
        } else {
            const int column = share.columns.ColumnOf(sample->seconds);
            // A readable line outside the window has column -1 and is passed over without counting
            // as unreadable.
            for (int channel = 0; column >= 0 && channel < RecordingChannelCount; ++channel)
                if (sample->Has(channel))
                    Add(share, channel, column, sample->values[static_cast<std::size_t>(channel)], sample->seconds,
                        request.gapSeconds);
        }
        if (++lines % LinesBetweenChecks == 0) {
            if (cancel.load(std::memory_order_relaxed))
                return false;
            if (progress)
                progress->fetch_add(reader.Position() - reported, std::memory_order_relaxed);
            reported = reader.Position();
        }
    }
    if (progress)
        progress->fetch_add(end - reported, std::memory_order_relaxed);
    return !cancel.load();
}

// Share boundaries at line starts, so every line is read by one thread.
std::vector<qint64> ShareBounds(const DecimationRequest& request)
{
    const qint64 length = request.end - request.begin;
    // A range of 3.5 MiB asks for 3 + 1 = 4 threads, cut to what the machine offers;
    // hardware_concurrency may return 0, which counts as 1.
    const unsigned wanted = static_cast<unsigned>(std::min<qint64>(length / BytesPerThread + 1, MostThreads));
    const unsigned threads = std::max(1u, std::min(wanted, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<qint64> bounds {request.begin};
    for (unsigned i = 1; i < threads; ++i) {
        // A long line can push the previous bound past this target; going on from that bound keeps
        // the bounds from running backwards.
        const qint64 at = std::max(request.begin + length * i / threads, bounds.back());
        bounds.push_back(at >= request.end ? request.end : NextLineStart(*request.file, at, request.end));
    }
    bounds.push_back(request.end);
    return bounds;
}

// Appends the next share's columns to what the earlier shares gathered.
void Merge(Share& into, const Share& next, qint64 gapSeconds)
{
    into.columns.unreadable += next.columns.unreadable;
    for (std::size_t c = 0; c < into.columns.channels.size(); ++c) {
        if (!next.any[c])
            continue;
        auto& mine = into.columns.channels[c];
        const auto& theirs = next.columns.channels[c];
        for (std::size_t column = 0; column < mine.size(); ++column) {
            const DecimatedColumn& add = theirs[column];
            if (!add.present)
                continue;
            DecimatedColumn& cell = mine[column];
            if (cell.present) {
                cell.min = std::min(cell.min, add.min);
                cell.max = std::max(cell.max, add.max);
                cell.last = add.last;
                continue;
            }
            cell = add;
            // The share could not know the value before its first one, so the pause is measured
            // here, across the boundary. Shares without values for the channel are skipped above,
            // so lastTime comes from the nearest earlier share that has one.
            if (static_cast<int>(column) == next.firstColumn[c])
                cell.gapBefore = into.any[c] && next.firstTime[c] - into.lastTime[c] > gapSeconds;
        }
        if (!into.any[c]) {
            into.firstTime[c] = next.firstTime[c];
            into.firstColumn[c] = next.firstColumn[c];
        }
        into.any[c] = true;
        into.lastTime[c] = next.lastTime[c];
    }
}

}  // namespace

int Decimation::ColumnOf(qint64 seconds) const
{
    if (seconds < from || seconds > to || columns <= 0)
        return -1;
    // Both ends count, hence the + 1: with 0..99 and 10 columns, second 99 gives 990 / 100 = 9,
    // while a span of 99 would give 10, one past the last column.
    const qint64 span = to - from + 1;
    return static_cast<int>(std::min<qint64>((seconds - from) * columns / span, columns - 1));
}

double Decimation::ColumnStart(int column) const
{
    const double span = static_cast<double>(to - from + 1);
    return static_cast<double>(from) + span * column / std::max(columns, 1);
}

std::optional<Decimation> Decimate(const DecimationRequest& request, const std::atomic<bool>& cancel,
                                   std::atomic<qint64>* progress)
{
    if (request.beforeReading)
        request.beforeReading(cancel);
    // A range that does not fit the file gives empty columns, since an empty optional is kept for
    // a cancel.
    if (!request.file || request.begin < 0 || request.end > request.file->Size() || request.begin > request.end)
        return EmptyColumns(request);
    const std::vector<qint64> bounds = ShareBounds(request);
    std::vector<Share> shares(bounds.size() - 1);
    for (Share& share : shares)
        share.columns = EmptyColumns(request);
    // Chars rather than vector<bool>, which packs its elements into shared words, so that threads
    // can write neighbouring entries without a race.
    std::vector<char> done(shares.size(), 0);
    {
        // Leaving this block joins the threads; done and the other shares may be read only after
        // that.
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < shares.size(); ++i)
            threads.emplace_back([&, i] {
                done[i] = ReadShare(request, bounds[i], bounds[i + 1], shares[i], cancel, progress) ? 1 : 0;
            });
        done[0] = ReadShare(request, bounds[0], bounds[1], shares[0], cancel, progress) ? 1 : 0;
    }
    if (std::find(done.begin(), done.end(), 0) != done.end())
        return std::nullopt;
    for (std::size_t i = 1; i < shares.size(); ++i)
        Merge(shares[0], shares[i], request.gapSeconds);
    return std::move(shares[0].columns);
}

}  // namespace rmk40
