// How long the recording viewer takes to open a long recording, and how much
// memory it needs for it. For 10 000, 100 000 and 1 000 000 lines (one every
// 2 s, all five channels) a fresh child process creates the viewer, then
// loads the file, shows it and renders its first screen on the offscreen
// platform; it reports the time and its peak memory.
//
//   bench_recording_viewer            the table
//   bench_recording_viewer --child F  one measurement of file F (internal)

#include "app/recording/MessT.h"
#include "app/recording/RecordingFile.h"
#include "app/recording/RecordingTableModel.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// A value of /proc/self/status in kB, -1 when missing.
long StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// Lets VmHWM start again from the present size (Linux 4.0 and later).
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

void WriteRecording(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray bytes = rmk40::RecordingFile::HeaderLine() + rmk40::RecordingFile::LineBreak();
    std::mt19937 random(4711);
    QDateTime at(QDate(1999, 12, 21), QTime(14, 3, 7));
    for (int i = 0; i < lines; ++i, at = at.addSecs(2)) {
        const int temperature = 22 + static_cast<int>(random() % 4);
        const int humidity = 43 + static_cast<int>(random() % 5);
        bytes += "\"" + at.toString(QStringLiteral("dd.MM.yy")).toLatin1() + "\",\""
            + at.toString(QStringLiteral("hh:mm:ss")).toLatin1() + "\"," + QByteArray::number(temperature) + ","
            + QByteArray::number(humidity) + "," + QByteArray::number(228 + random() % 5) + ","
            + QByteArray::number(228 + random() % 5) + "," + QByteArray::number(228 + random() % 5) + ",\r\n";
        if (bytes.size() > (8 << 20)) {
            file.write(bytes);
            bytes.clear();
        }
    }
    file.write(bytes);
}

int Child(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rmk40::MonitorSettings settings;
    rmk40::TMessTab viewer(settings, {}, QString::fromLocal8Bit(argv[2]));
    const long before = StatusKilobytes("VmRSS:");
    const bool peakReset = ResetPeak();

    const auto start = std::chrono::steady_clock::now();
    viewer.LoadRecording(false);
    viewer.show();
    const QPixmap firstScreen = viewer.grab();  // paints the visible rows
    const auto end = std::chrono::steady_clock::now();

    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    std::printf("%d %.1f %ld %ld %d %d\n", viewer.Model().GridRowCount(), ms, before, StatusKilobytes("VmHWM:"),
                peakReset ? 1 : 0, firstScreen.isNull() ? 0 : 1);
    return 0;
}

int Table(const QString& self)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("%10s %12s %10s %12s %12s %14s\n", "lines", "file MB", "open ms", "peak MB", "delta MB",
                "delta / file");
    for (const int lines : {10000, 100000, 1000000}) {
        const QString path = dir.filePath(QStringLiteral("RMK40MES_%1.DBL").arg(lines));
        WriteRecording(path, lines);
        const double fileMb = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);

        QProcess child;
        child.start(self, {QStringLiteral("--child"), path});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::printf("%10d  child failed\n", lines);
            continue;
        }
        std::istringstream out(child.readAllStandardOutput().toStdString());
        int gridRows = 0, peakReset = 0, rendered = 0;
        double ms = 0;
        long before = 0, peak = 0;
        out >> gridRows >> ms >> before >> peak >> peakReset >> rendered;
        const double deltaMb = static_cast<double>(peak - before) / 1024.0;
        std::printf("%10d %12.2f %10.1f %12.1f %12.1f %14.2f%s%s\n", lines, fileMb, ms, peak / 1024.0, deltaMb,
                    deltaMb / fileMb, peakReset ? "" : "  (peak of the whole run)",
                    gridRows == lines + 3 && rendered ? "" : "  (rows or rendering wrong)");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--child")
        return Child(argc, argv);
    QCoreApplication app(argc, argv);
    return Table(QCoreApplication::applicationFilePath());
}
