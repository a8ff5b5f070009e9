#include <QApplication>
#include <gtest/gtest.h>
#include <gmock/gmock.h>

// Every test program gets one QApplication so Qt-based parts (network, D-Bus, painting) work; without a
// display it runs on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
