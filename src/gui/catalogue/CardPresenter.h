#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

namespace qv {

class IFrameHost;
class TCatalogHeader;
class TRecordListController;
struct TBirthdayRows;
struct TCatalogParts;
struct TCatalogState;

// What the catalogue shows of its records over the overlay: the record card,
// the contacts and vCards on the clipboard, the list's menu and the
// operator's account panel, the information banner and the daily birthday
// notice. It also holds the overlay's moves under those banners.
class TCardPresenter : public QObject {
    Q_OBJECT
public:
    // Made after the header and the record list.
    explicit TCardPresenter(const TCatalogParts& aParts);

    // The card of a row in the banner (Enter, double click); nothing while
    // the overlay is still moving.
    void openCard(int aRow);
    // The PIN of the record whose card shows last (empty before the first).
    const QString& cardPin() const { return FCardPin; }
    // The selected record's contacts (Ctrl+C) or the card's full contacts.
    void getContacts(bool aFull);
    // The vCard of the record with this PIN on the clipboard.
    void copyVCard(const QString& aPin);
    // The right mouse button on a row (-1: outside every item).
    void listContext(int aRow);
    // The list's context menu (the menu key, Shift+F10).
    void showListMenu();
    // The information banner: operator, data source, versions, records.
    void showInformation();
    // The daily birthday check and the operator's missing record.
    void showToday();
    // What the first unlock read for the next birthday check.
    void adoptBirthdays(std::shared_ptr<const TBirthdayRows> aRows) { FBirthdays = std::move(aRows); }
    // The minute check of the frame's clock: a new day brings its birthdays.
    void dayTick();
    void startDayTimer();

    // The overlay under a flow's label, and its going.
    void showOverlay(const QString& aLabel);
    void hideOverlay();
    // The overlay dims the frame for a banner.
    void dimForBanner();
    // Nothing behind the overlay looks hot or keeps a tooltip.
    void prepareBackground();

private:
    void showCard();
    void flashOverlay();
    QByteArray vCardOf(int aRow);

    QWidget* FFrame;
    IFrameHost& FHost;
    TCatalogState& FState;
    TCatalogHeader& FHeader;
    TRecordListController& FList;
    QString FCardPin; // the record of the card last shown
    QTimer FDayTimer;
    qint64 FDay = 0;                                 // the day (Julian day number) of the last birthday check
    std::shared_ptr<const TBirthdayRows> FBirthdays; // read ahead, for the next check only
};

} // namespace qv
