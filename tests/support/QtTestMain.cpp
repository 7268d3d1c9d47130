// Window tests run headless with German regional settings.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "de_DE.UTF-8");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("RMK40 - Serielle Steuerung"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
