#pragma once
// The recording file "RMK40MES.DBL" in the current directory: Windows-1252
// text, lines ended by CR LF, the header line first. It is opened for one
// append or one clear at a time and closed again, so that other programs can
// read it between steps. A failure names the file as given (with its folder
// when the path has one) and the system's reason in German.

#include "app/platform/AppendFile.h"
#include "app/platform/FileResult.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string_view>

namespace rmk40 {

// Shows a file failure to the operator (the main window's error box).
using ErrorReport = std::function<void(const FileResult& failure)>;

class RecordingFile {
public:
    static QString FileName() { return QStringLiteral("RMK40MES.DBL"); }
    // The seven quoted column titles, 101 bytes, without the line break.
    static QByteArray HeaderLine();
    static QByteArray LineBreak() { return QByteArrayLiteral("\r\n"); }

    // The path defaults to the bare file name, resolved against the current
    // directory at each access.
    explicit RecordingFile(QString path = FileName());
    const QString& Path() const { return path_; }

    // Opens the file for appending. A missing file is created holding the
    // header line, so the recording can start without the viewer's clear.
    FileResult OpenForAppend(AppendFile& file) const;

    // Writes one line and its CR LF to a file opened by OpenForAppend; after
    // a last line without its line break, the line break first. A failed
    // write leaves the file as it was.
    FileResult AppendLine(AppendFile& file, std::string_view line) const;

    // Creates the file anew holding only the header line and CR LF.
    FileResult Clear() const;

private:
    std::string LocalPath() const;
    FileResult WriteFailure(int error) const;

    QString path_;
};

}  // namespace rmk40
