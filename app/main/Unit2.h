#pragma once
// The port dialog "Schnittstelle zur RMK40": lists the serial ports COM1 to
// COM4 that can be opened now, and those that exist but cannot be opened as
// disabled entries with the reason as their tooltip; closing it with its
// close box chooses the demonstration mode.

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class TForm2;
}  // namespace Ui

namespace rmk40 {

class TForm2 : public QDialog {
    Q_OBJECT

public:
    static constexpr std::int32_t NotChosen = 9;

    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // Shows the dialog modally: the chosen port index 0..3 after "OK",
    // NotChosen otherwise.
    std::int32_t ChoosePort();

    // Fills the list with the ports that can be opened exclusively, and the
    // disabled ones that exist but do not open.
    void GetComAvail();
    // OK: takes the selected port; a typed text that is no listed port, or a
    // disabled one, is refused (the dialog stays open with the selection
    // restored).
    void ComClick();

    std::int32_t ChosenIndex() const { return chosenIndex_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TForm2> ui_;
    std::int32_t chosenIndex_ = 0;
};

}  // namespace rmk40
