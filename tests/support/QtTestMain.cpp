// The main() of every test: a Qt application object exists for the whole run,
// as it does in the program, so event loops, timers and the thread pool work.
#include <gtest/gtest.h>

#ifdef QV_TEST_GUI
#include "Frames.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
#ifdef QV_TEST_GUI
    qv::registerFrames();
#endif
    return RUN_ALL_TESTS();
}
