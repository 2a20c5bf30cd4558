// A window with one named button and one planted without a name: the
// screen-reader check must report the second.
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

int main(int aCount, char** aArguments)
{
    QApplication application(aCount, aArguments);
    QApplication::setApplicationName(QStringLiteral("PlantedControls"));
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* named = new QPushButton(QStringLiteral("Named"), &window);
    auto* planted = new QPushButton(&window); // no text, no name
    planted->setFixedSize(32, 32);
    row->addWidget(named);
    row->addWidget(planted);
    window.show();
    named->setFocus();
    return application.exec();
}
