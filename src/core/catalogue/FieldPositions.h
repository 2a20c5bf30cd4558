#pragma once

#include <QList>
#include <QString>

#include <array>

namespace qv {

// The shown fields of a record in their order, the sort direction and the
// order of the name parts, as kept in the positions file quorvista.p:
// one line of 52 characters: twelve entries "<item><flag>" (item 101..112,
// flag "1" shown / "0" hidden), the sort direction digit and the three name
// part numbers (0 first, 1 middle, 2 last name) from left to right.
struct TFieldPositions {
    struct TField {
        int Item = 0;
        bool Shown = false;
        bool operator==(const TField&) const = default;
    };

    static constexpr int kFieldCount = 12;
    static constexpr int kFirstItem = 101;
    static constexpr int kLineLength = (kFieldCount + 1) * 4;

    QList<TField> Fields;           // display order
    int SortDirection = 0;          // 1 descending; any other digit ascending
    std::array<int, 3> NameOrder{0, 1, 2};

    bool operator==(const TFieldPositions&) const = default;

    // Fields 101..112 in order, all hidden, ascending, first-middle-last.
    static TFieldPositions initial();
    // The default shown set: for the operator of a directory with fewer than
    // two records Employee, Position, Birth date, Hire date, Location;
    // otherwise (and always for a user) Employee, Position, Division, Mobile
    // phone, Work phone.
    static QList<int> defaultShownItems(bool aOperator, int aRecordCount);

    QString toLine() const;
    int shownCount() const;
    QList<int> shownItems() const; // in display order
};

// Loads and saves the positions file the way the catalogue does at start:
// the name order first, then the fields; a missing or invalid file is
// (re)written with the defaults of the role, keeping a name order that
// could be read. Nothing is ever reported to the user.
class TPositionsFile {
public:
    TPositionsFile(QString aPath, bool aOperator, int aRecordCount);

    // Reads the file into a state, rewriting it as the rules say.
    TFieldPositions load();
    // Writes the state (one line, no line break); a read-only file is made
    // writable first. False when the file cannot be written.
    bool save(const TFieldPositions& aState) const;

private:
    bool saveWithDefaults(TFieldPositions& aState) const;
    QString readTrimmed() const;

    QString FPath;
    bool FOperator;
    int FRecordCount;
};

} // namespace qv
