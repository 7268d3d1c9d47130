#include "app/main/ApplicationSetup.h"

#include "app/main/ProgramLanguage.h"
#include "components/AccessibleIds.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLocale>
#include <QWidget>

namespace rmk40 {

namespace {

// The designs' sizes were made for the classic Windows faces; the Liberation
// faces have their metrics, so texts take the room the designs give them.
constexpr const char* kSans = "Liberation Sans";
constexpr const char* kSerif = "Liberation Serif";
constexpr int kDesignPointSize = 8;

void UseDesignFonts()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QString::fromLatin1(kSans));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QString::fromLatin1(kSans));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QString::fromLatin1(kSerif));
    QFont font(QString::fromLatin1(kSans), kDesignPointSize);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

// The style draws a control's focus mark only in a window where the Tab key
// was used: every window shows it from the start, so the operator always
// sees where a key would go.
class FocusMarksFromTheStart : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                widget->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        return false;
    }
};

}  // namespace

void SetUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("rmk40mon"));
    UseDesignFonts();
    qApp->installEventFilter(new FocusMarksFromTheStart(qApp));
    UseProgramLanguage(ProgramLanguageFor(QLocale::system().uiLanguages()));
    rmk40components::showAccessibleIdsIfRequested();
}

}  // namespace rmk40
