#pragma once
// The event-log viewer "RMK40 - LOGView": the whole file in an editable text
// box (nothing typed is ever saved) and an OK button that closes it.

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

    // Loads the file into LOGMemo, replacing its text. Returns the error text
    // for the operator ("Kann Datei RMK40ERR.LOG nicht öffnen"), empty on
    // success; on failure LOGMemo is left as it was.
    QString LoadLog();

    // Loads the file and shows the viewer modally, or shows the error box
    // instead of the viewer.
    void ShowLog();

private:
    std::unique_ptr<Ui::TLOGView> ui_;
    const EventLog& log_;
};

}  // namespace rmk40
