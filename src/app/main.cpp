#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "BuildSettings.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvista"));
    QApplication::setApplicationVersion(QString::fromLatin1(qv::build::kVersion));

    // Placeholder until the main window lands.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvista"));
    auto* label = new QLabel(QStringLiteral("Quorvista"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
