#pragma once
// The about box "...Über".

#include <QDialog>

#include <memory>

namespace Ui {
class Tueber;
}

namespace rmk40 {

class Tueber : public QDialog {
    Q_OBJECT

public:
    explicit Tueber(QWidget* parent = nullptr);
    ~Tueber() override;

    void ShowAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::Tueber> ui_;
};

}  // namespace rmk40
