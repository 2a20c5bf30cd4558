#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace qv {

// One key of a typed input: a named key ({Enter}, {Esc}, {Tab}, {Down}) or
// one character of text.
struct TTypedKey {
    int Key = 0;
    QString Text;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    bool operator==(const TTypedKey&) const = default;
};

// The keys of one input text, in order. "{Ctrl+X}" holds Ctrl with one
// character X or with Plus, Minus, Up or Down (zooming the list, moving a
// field). A brace that names no known key is typed as it stands.
QList<TTypedKey> parseTypedInput(const QString& aInput);

// Developer aid: waits until a window has settled (no animation running and
// nothing busy for a while), types each given input into the focused
// control, waiting for the window to settle again after each, and saves a
// picture of it as PNG.
class TSettledShot : public QObject {
    Q_OBJECT
public:
    TSettledShot(QWidget* aWindow, QString aPath, QObject* aParent = nullptr);
    // Texts typed one after another before the picture is taken.
    void setInputs(const QStringList& aInputs) { FInputs = aInputs; }
    void start();

Q_SIGNALS:
    void saved(bool aOk);

private:
    void check();
    bool animating() const;
    void type(const QString& aInput);

    QPointer<QWidget> FWindow;
    QString FPath;
    QStringList FInputs;
    QTimer FTimer;
    QElapsedTimer FClock;
    int FQuietChecks = 0;
    bool FTyped = false; // an input was typed: the start delays are over
};

} // namespace qv
