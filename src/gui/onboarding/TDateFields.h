#pragma once

#include "onboarding/DateTriple.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace qv {

class TUEdit;

// A date entered in three small fields, day, month and year, placed in the
// order of the user's short date format, with the date's caption on the
// left of the row and a small label over the fields naming the one being
// typed in. The typing, correcting, moving and pasting rules are the core's
// date-triple rules; this control only applies them to its fields.
//
// Object names follow the stem: aName + "CaptionEntryLabel",
// "CaptionHeaderFieldsLabel", "Fields", "FieldDDEntryEdit",
// "FieldMMEntryEdit", "FieldYYYYEntryEdit".
class TDateFields : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowWidth = 394, kRowHeight = 52, kFieldsWidth = 100;

    TDateFields(const QString& aName, TDateKind aKind, QWidget* aParent);

    // Today on the program's clock: the year limits and the hire date's
    // "not in the future" rule read it.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // The display order ("dmy", "mdy", "ymd", "ydm", with or without the
    // leading digit of the locale's code); fields and tab order follow it.
    void setOrder(const QString& aOrder);
    const QList<TDatePart>& order() const { return FOrder; }
    // The caption ("Hire date", "Birth date") and the small labels, as
    // localized strings, in the current language.
    void setCaption(const QString& aCaption);
    void localize();

    TDateTriple triple() const;
    void setTriple(const TDateTriple& aTriple);
    bool full() const { return triple().full(); }
    TUEdit* field(TDatePart aPart) const { return FFields[size_t(aPart)]; }
    // The field at display position aIndex (0 to 2).
    TUEdit* fieldAt(int aIndex) const { return field(FOrder.value(aIndex)); }
    void setReadOnly(bool aReadOnly);
    // The first empty field in display order, else the first with the
    // caret at its start (a click on the caption does the same).
    void focusFirstIncomplete();
    // Empties the three fields and focuses the first field in display order.
    void clearFields();

Q_SIGNALS:
    // After every change of a field, once the rules have corrected it.
    void changed();
    // The last field in display order was filled while the triple is full.
    void filled();
    // Enter in one of the fields: the frame decides.
    void enterPressed();

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void fieldChanged(TDatePart aPart);
    void fieldEntered(TDatePart aPart);
    void fieldLeft();
    void paste(TUEdit* aField, const QString& aClipboard);
    bool keyDown(TDatePart aPart, QKeyEvent* aEvent);
    void moveTo(int aPart, bool aCaretAtEnd);
    TDatePart partOf(const QObject* aField) const;
    bool anyFocused() const;
    void colorCaption(bool aActive);
    // The header rises over the caption (the small label above the fields)
    // or drops back flat on it.
    void raiseHeader(bool aUp);
    void placeFieldsLabel();
    void apply(const TDateTriple& aTriple);

    TDateKind FKind;
    QString FCaption;
    QLabel* FCaptionLabel;
    QWidget* FHeader;
    QLabel* FFieldsLabel;
    QWidget* FFieldsBlock;
    std::array<TUEdit*, 3> FFields{};
    QList<TDatePart> FOrder{TDatePart::Day, TDatePart::Month, TDatePart::Year};
    int FLabelPart = -1; // the part the small label names (also after leaving), or -1
    bool FApplying = false;
    bool FHeaderUp = false;
};

} // namespace qv
