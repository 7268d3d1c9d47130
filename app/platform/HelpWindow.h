#pragma once
// The program's own help window: the help document in a text browser, for
// when no desktop viewer can show it. It does not keep the program alive
// after the main window has closed.

#include <QWidget>

class QTextBrowser;

namespace rmk40 {

class HelpWindow final : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Loads the document (again, it may have changed) and brings the window up.
    void ShowDocument(const QString& path);
    QTextBrowser& Browser() const { return *browser_; }

private:
    QTextBrowser* browser_;
};

}  // namespace rmk40
