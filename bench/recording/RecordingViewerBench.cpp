// How long the recording viewer takes to open a long recording and to draw
// it as a chart, and how much private memory it needs for it. For 1, 4 and
// 15.8 million lines (one every 2 s, all five channels; 15.8 million is a
// year) a fresh child process creates the viewer, loads the file, shows it
// and renders its first screen on the offscreen platform, then opens the
// chart of the whole recording and waits until it is drawn. Private memory
// is the peak of the anonymous resident pages over the run minus those
// before the loading: the file's pages are the page cache's, not the
// viewer's, which reads them through buffers of its own. Last, the whole recording is exported to CSV (the memory
// peak is taken before).
//
//   bench_recording_viewer [lines ...]  the table (default 1000000 4000000 15800000)
//   bench_recording_viewer --child F    one measurement of file F (internal)

#include "app/recording/MessT.h"
#include "app/recording/RecordingChartWindow.h"
#include "app/recording/RecordingFile.h"
#include "app/recording/RecordingTableModel.h"
#include "cabinet/LibraryDevice.h"

#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A value of /proc/self/status in kB, -1 when missing.
long StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// Samples the anonymous resident memory until stopped; keeps the peak.
class AnonymousPeak {
public:
    AnonymousPeak()
        : sampler_([this](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  peak_ = std::max(peak_.load(), StatusKilobytes("RssAnon:"));
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    long Kilobytes() const { return std::max(peak_.load(), StatusKilobytes("RssAnon:")); }

private:
    std::atomic<long> peak_ {0};
    std::jthread sampler_;
};

void Put2(char*& at, int value)
{
    *at++ = static_cast<char>('0' + value / 10);
    *at++ = static_cast<char>('0' + value % 10);
}

void PutNumber(char*& at, int value)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        *at++ = digits[--n];
}

// One line every 2 s from 01.01.26 on, with a one-minute temperature spike
// in the middle of the recording.
void WriteRecording(const QString& path, long lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(rmk40::RecordingFile::HeaderLine() + rmk40::RecordingFile::LineBreak());
    std::mt19937 random(4711);
    std::string buffer(8 << 20, '\0');
    char* at = buffer.data();
    QDate day(2026, 1, 1);
    long secondOfDay = 0;
    for (long i = 0; i < lines; ++i, secondOfDay += 2) {
        if (secondOfDay >= 86400) {
            secondOfDay -= 86400;
            day = day.addDays(1);
        }
        const bool spike = i >= lines / 2 && i < lines / 2 + 30;
        *at++ = '"';
        Put2(at, day.day());
        *at++ = '.';
        Put2(at, day.month());
        *at++ = '.';
        Put2(at, day.year() % 100);
        for (const char c : {'"', ',', '"'})
            *at++ = c;
        Put2(at, static_cast<int>(secondOfDay / 3600));
        *at++ = ':';
        Put2(at, static_cast<int>(secondOfDay / 60 % 60));
        *at++ = ':';
        Put2(at, static_cast<int>(secondOfDay % 60));
        *at++ = '"';
        *at++ = ',';
        const int values[5] = {spike ? 48 : 22 + static_cast<int>(random() % 4), 43 + static_cast<int>(random() % 5),
                               228 + static_cast<int>(random() % 5), 228 + static_cast<int>(random() % 5),
                               228 + static_cast<int>(random() % 5)};
        for (const int value : values) {
            PutNumber(at, value);
            *at++ = ',';
        }
        *at++ = '\r';
        *at++ = '\n';
        if (at - buffer.data() > static_cast<long>(buffer.size()) - 256) {
            file.write(buffer.data(), at - buffer.data());
            at = buffer.data();
        }
    }
    file.write(buffer.data(), at - buffer.data());
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int Child(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rmk40::MonitorSettings settings;
    rmk40::TMessTab viewer(settings, {}, QString::fromLocal8Bit(argv[2]));
    const long before = StatusKilobytes("RssAnon:");
    AnonymousPeak peak;

    const auto start = Clock::now();
    viewer.LoadRecording(rmk40::LibraryDevice());  // a cabinet, not the demonstration's
    viewer.show();
    const QPixmap firstScreen = viewer.grab();  // paints the visible rows
    const double openMs = MsSince(start);

    rmk40::RecordingChartWindow& chart = viewer.Chart();
    QEventLoop wait;
    QObject::connect(&chart, &rmk40::RecordingChartWindow::Drawn, &wait, &QEventLoop::quit);
    QTimer::singleShot(120000, &wait, &QEventLoop::quit);
    const auto chartStart = Clock::now();
    viewer.ShowChart();
    wait.exec();
    const QPixmap chartScreen = chart.grab();
    const double chartMs = MsSince(chartStart);
    const bool drawn = chart.Chart().CurrentDecimation().has_value() && !chartScreen.isNull();

    const long peakKb = peak.Kilobytes();

    const auto exportStart = Clock::now();
    const QString exported = QString::fromLocal8Bit(argv[2]) + QStringLiteral(".csv");
    bool exportedAll = false;
    QObject::connect(&chart, &rmk40::RecordingChartWindow::Exported, &wait, [&](const QString& error) {
        exportedAll = error.isEmpty();
        wait.quit();
    });
    chart.ExportShown(exported);
    wait.exec();
    const double exportMs = MsSince(exportStart);
    QFile::remove(exported);

    std::printf("%d %.1f %.1f %ld %ld %d %.1f\n", viewer.Model().GridRowCount(), openMs, chartMs, before, peakKb,
                !firstScreen.isNull() && drawn && exportedAll ? 1 : 0, exportMs);
    return 0;
}

int Table(const QString& self, const QList<long>& sizes)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("%10s %10s %10s %10s %14s %14s %12s\n", "lines", "file MB", "open ms", "chart ms", "private MB",
                "private/file", "export ms");
    for (const long lines : sizes) {
        const QString path = dir.filePath(QStringLiteral("RMK40MES_%1.DBL").arg(lines));
        WriteRecording(path, lines);
        const double fileMb = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);

        QProcess child;
        child.start(self, {QStringLiteral("--child"), path});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            std::printf("%10ld  child failed\n", lines);
            continue;
        }
        std::istringstream out(child.readAllStandardOutput().toStdString());
        long gridRows = 0, before = 0, peak = 0;
        int shown = 0;
        double openMs = 0, chartMs = 0, exportMs = 0;
        out >> gridRows >> openMs >> chartMs >> before >> peak >> shown >> exportMs;
        const double privateMb = static_cast<double>(peak - before) / 1024.0;
        std::printf("%10ld %10.1f %10.1f %10.1f %14.1f %14.3f %12.1f%s\n", lines, fileMb, openMs, chartMs, privateMb,
                    privateMb / fileMb, exportMs,
                    gridRows == lines + 3 && shown ? "" : "  (rows, drawing or export wrong)");
        QFile::remove(path);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--child")
        return Child(argc, argv);
    QCoreApplication app(argc, argv);
    QList<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::stol(argv[i]);
    if (sizes.isEmpty())
        sizes = {1000000, 4000000, 15800000};
    return Table(QCoreApplication::applicationFilePath(), sizes);
}
