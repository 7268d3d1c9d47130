// Window tests run headless with German regional settings, in the program's
// German; RMK40_TEST_LANGUAGE asks for other languages the way a desktop does
// (LANGUAGE's list, as "en"), while the regional settings stay German. A
// desktop's own LANGUAGE is kept out. A suite that needs more set up
// registers a GoogleTest environment.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "de_DE.UTF-8");
    if (const QByteArray languages = qgetenv("RMK40_TEST_LANGUAGE"); languages.isEmpty())
        qunsetenv("LANGUAGE");
    else
        qputenv("LANGUAGE", languages);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
