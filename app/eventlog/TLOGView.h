#pragma once
// The event-log viewer "RMK40 - LOGView": the whole file in an editable text
// box (nothing typed is ever saved) and an OK button that closes it. Lines
// the file has not taken yet follow the file's text, marked.

#include "app/platform/FileResult.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TLOGView;
}  // namespace Ui

namespace rmk40 {

class EventLog;

class TLOGView : public QDialog {
    Q_OBJECT

public:
    explicit TLOGView(const EventLog& log, QWidget* parent = nullptr);
    ~TLOGView() override;

    // Loads the file and the lines held in memory into LOGMemo, replacing its
    // text. A file that cannot be read ("Kann Datei RMK40ERR.LOG nicht
    // öffnen: <reason>") leaves LOGMemo showing the held lines alone, or as
    // it was when there are none.
    FileResult LoadLog();

    // Loads the file and shows the viewer modally; when the file cannot be
    // read, the error box comes first, and the viewer only for held lines.
    void ShowLog();

private:
    std::unique_ptr<Ui::TLOGView> ui_;
    const EventLog& log_;
};

}  // namespace rmk40
