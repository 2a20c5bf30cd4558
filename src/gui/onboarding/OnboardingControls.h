#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPushButton>

#include <QList>

#include <functional>

class QLabel;

namespace qv {

class TUEdit;

// The fields a held close button makes read-only for a moment: only those
// that were writable are frozen, and only they are given back.
class TFrozenEdits {
public:
    void freeze(const QList<TUEdit*>& aShown);
    void thaw();

private:
    QList<TUEdit*> FFrozen;
};

// The switch beside an entry field (demo mode, the mask of a secret): a
// rounded track that is always the deep accent blue, with a thumb that is white when
// on and dark blue when off, darker while its field has the focus.
class TToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TToggleSwitch(QWidget* aParent = nullptr);

    // The field beside the switch: its focus darkens the thumb.
    void setField(QWidget* aField);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void enterEvent(QEnterEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void focusInEvent(QFocusEvent* aEvent) override;
    void focusOutEvent(QFocusEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void fieldFollows();
    QWidget* FField = nullptr;
    bool FHot = false;
};

// The flat button of the first-run frames ("Continue", "Accept", …): 32
// pixels high, its colours for rest, hover, press and disabled.
class TFlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit TFlatButton(QWidget* aParent = nullptr);
    void setColors(const QColor& aBack, const QColor& aText);

protected:
    void paintEvent(QPaintEvent* aEvent) override;

private:
    QColor FBack = Qt::white;
    QColor FText = QColor(0x1C, 0x4E, 0x80);
};

// The standard field group of the frames: a group panel holding an entry
// panel (at top aGroupHeight - 32, 32 high) with the field, then the header
// panel with its caption lying over the field. TUEdit finds its floating
// header in it.
struct TFieldGroup {
    QWidget* Group = nullptr;
    QWidget* Entry = nullptr;
    QWidget* Header = nullptr;
    QLabel* Caption = nullptr;
    TUEdit* Edit = nullptr;
};
// aName: the control names' stem ("wViewLayoutAddress" gives
// wViewLayoutAddressEntry, …EntryEdit, …Header and …HeaderLabel).
TFieldGroup makeFieldGroup(QWidget* aParent, const QString& aName, int aWidth, int aGroupHeight = 52);
// The field's hint, shown only while its caption does not lie over the
// field (the two would overlap).
void setFieldHint(TUEdit* aEdit, const QString& aHint);
// Lays the entry panel's children out in a row: the field takes what the
// others leave.
void layoutEntryRow(QWidget* aEntry);

// A mask switch named aName in the entry row of aEdit's field group; it
// starts on, with the field masked.
TToggleSwitch* addMaskSwitch(TUEdit* aEdit, const QString& aName);

// Tidies a position or company text as it is typed (aRemoveSeparator: a
// position, whose separators go). True when the text was replaced: the
// field then raises its change again with the tidied text, caret kept.
bool tidyPositionText(TUEdit* aEdit, bool aRemoveSeparator);

// Slides aWidget to aTop in its parent (left and size unchanged).
void slideTo(QWidget* aWidget, int aTop, int aDuration, std::function<void()> aDone = {});

} // namespace qv
