#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>

struct sqlite3;
struct UCollator;

namespace qv {

// The linguistic order of one locale, as text that compares byte by byte:
// the locale's sort key written as upper-case hexadecimal, two digits per
// byte, the terminating zero byte included. Serves the SQL function LSORT.
class TLocaleSort {
public:
    // aLocaleName is an ICU or Qt locale name ("ru_RU", "kk-KZ"); the empty
    // name and "C" give the root order.
    explicit TLocaleSort(const QString& aLocaleName);
    ~TLocaleSort();
    TLocaleSort(const TLocaleSort&) = delete;
    TLocaleSort& operator=(const TLocaleSort&) = delete;

    const QString& localeName() const { return FLocaleName; }

    // The hexadecimal sort key of a UTF-16 text; empty when no key is produced
    // (the empty text).
    QByteArray sortKey(QStringView aText) const;
    // Same, written into aHex (room for aHexSize characters); returns the
    // number of characters needed, 0 when no key is produced. Nothing is
    // written when the room is too small.
    int sortKey(const char16_t* aText, int aLength, char* aHex, int aHexSize) const;

private:
    QString FLocaleName;
    UCollator* FCollator = nullptr;
};

// What LSORT gives for a non-empty UTF-8 argument (the engine's text of the
// value): the hexadecimal sort key, or an empty text when no key is produced.
// Bytes that are not UTF-8 are taken leniently, as the engine hands them over.
std::string localeSortKeyOfUtf8(const TLocaleSort& aSorter, const char* aUtf8, int aSize);

// The locale whose order the user sees: the system's regional format.
QString userSortLocale();

// Registers LSORT(text) on the connection, ordered by aLocaleName. The
// connection owns the collator from then on; registering again replaces it.
// Returns an SQLite result code.
int registerLocaleSort(sqlite3* aDb, const QString& aLocaleName);

} // namespace qv
