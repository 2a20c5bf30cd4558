/*
 * Turns text into an ICU sort key written in hexadecimal and offers it to SQL as LSORT, so that a
 * plain byte comparison follows the locale's order. A call from SQLite reaches the TSortFunction
 * of its connection, which asks its cache first and otherwise decodes the UTF-8, gets the
 * collation key and writes it out as hex. An empty key means that none could be produced, and
 * LSORT then returns its argument unchanged.
 */
#include "database/LocaleSort.h"

#include "database/SortKeyCache.h"
#include "text/UserLocale.h"

#include <QLocale>

#include <sqlcipher/sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace qv {

namespace {

// The name in ICU's underscore form, "kk-KZ" becoming "kk_KZ". "C" and "POSIX" give the empty id,
// which ICU opens as its root collation.
QByteArray icuLocaleId(const QString& aLocaleName)
{
    QString name = aLocaleName.trimmed();
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return {};
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name.toLatin1();
}

// Needs room for 2 * aCount characters and adds no terminator. The digits rise in ASCII, so the
// hex text compares as the bytes do: 0x4F gives "4F", which sorts before "A0".
void writeHex(const uint8_t* aBytes, int aCount, char* aHex)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < aCount; ++i) {
        aHex[2 * i] = kDigits[aBytes[i] >> 4];
        aHex[2 * i + 1] = kDigits[aBytes[i] & 0x0F];
    }
}

// Keys of names fit the stack; longer texts take the heap.
constexpr int kStackKey = 512;
constexpr int kStackText = 256;

// LSORT's state on one connection: the collator and the keys it already
// produced. Directories repeat names, positions and divisions a lot, and
// SQLite serialises the calls on one connection.
struct TSortFunction {
    explicit TSortFunction(const QString& aLocaleName) : Sorter(aLocaleName) {}

    // The key of a text; empty when no key is produced. Valid until the next call.
    std::string_view key(const char* aUtf8, int aSize)
    {
        const std::string_view text(aUtf8, size_t(aSize));
        if (const std::string_view cached = Cache.find(text); cached.data() != nullptr)
            return cached;
        Computed = compute(aUtf8, aSize);
        Cache.insert(text, Computed);
        return Computed;
    }

    std::string compute(const char* aUtf8, int aSize) const
    {
        return localeSortKeyOfUtf8(Sorter, aUtf8, aSize);
    }

    TLocaleSort Sorter;
    TSortKeyCache Cache;
    std::string Computed; // the last key computed
};

void lsortFunction(sqlite3_context* aContext, int, sqlite3_value** aArguments)
{
    auto* function = static_cast<TSortFunction*>(sqlite3_user_data(aContext));
    sqlite3_value* argument = aArguments[0];
    // The text is asked for before its size: this call may convert the value to UTF-8, and the
    // byte count then belongs to that form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argument));
    const int size = sqlite3_value_bytes(argument);
    if (text == nullptr || size == 0) {
        // No key for the empty text (or NULL taken as text): it sorts by itself.
        sqlite3_result_text(aContext, "", 0, SQLITE_STATIC);
        return;
    }
    // The view lasts only until the next key() call, so the result goes out as SQLITE_TRANSIENT,
    // which makes SQLite copy it.
    const std::string_view hex = function->key(text, size);
    if (hex.empty())
        sqlite3_result_value(aContext, argument);
    else
        sqlite3_result_text(aContext, hex.data(), int(hex.size()), SQLITE_TRANSIENT);
}

void destroyFunction(void* aFunction)
{
    delete static_cast<TSortFunction*>(aFunction);
}

} // namespace

TLocaleSort::TLocaleSort(const QString& aLocaleName) : FLocaleName(aLocaleName)
{
    UErrorCode status = U_ZERO_ERROR;
    FCollator = ucol_open(icuLocaleId(aLocaleName).constData(), &status);
    if (U_FAILURE(status)) {
        // ICU calls do nothing when entered with a failed status, so it is cleared before the root
        // collation is tried.
        status = U_ZERO_ERROR;
        FCollator = ucol_open("", &status);
    }
    if (U_FAILURE(status))
        FCollator = nullptr;
}

TLocaleSort::~TLocaleSort()
{
    if (FCollator)
        ucol_close(FCollator);
}

int TLocaleSort::sortKey(const char16_t* aText, int aLength, char* aHex, int aHexSize) const
{
    if (FCollator == nullptr || aText == nullptr || aLength <= 0)
        return 0;
    uint8_t stackKey[kStackKey];
    const auto* source = reinterpret_cast<const UChar*>(aText);
    // ICU returns the full key length, terminating zero included, even when the key does not fit;
    // a key over 512 bytes is therefore fetched again below.
    int32_t keyLength = ucol_getSortKey(FCollator, source, aLength, stackKey, kStackKey);
    if (keyLength <= 0)
        return 0;
    if (2 * keyLength > aHexSize)
        return 2 * keyLength;
    if (keyLength <= kStackKey) {
        writeHex(stackKey, keyLength, aHex);
    } else {
        std::vector<uint8_t> heapKey(static_cast<size_t>(keyLength));
        keyLength = ucol_getSortKey(FCollator, source, aLength, heapKey.data(), keyLength);
        writeHex(heapKey.data(), keyLength, aHex);
    }
    return 2 * keyLength;
}

QByteArray TLocaleSort::sortKey(QStringView aText) const
{
    const auto* text = reinterpret_cast<const char16_t*>(aText.utf16());
    const int length = int(aText.size());
    char stackHex[2 * kStackKey];
    const int needed = sortKey(text, length, stackHex, int(sizeof stackHex));
    // Up to 1024 hex characters come straight from the stack; beyond that the first call wrote
    // nothing and only told the size.
    if (needed <= int(sizeof stackHex))
        return QByteArray(stackHex, needed);
    QByteArray hex(needed, Qt::Uninitialized);
    hex.truncate(sortKey(text, length, hex.data(), needed));
    return hex;
}

std::string localeSortKeyOfUtf8(const TLocaleSort& aSorter, const char* aUtf8, int aSize)
{
    UChar stackText[kStackText];
    std::vector<UChar> heapText;
    UChar* text = stackText;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8Lenient(text, kStackText, &length, aUtf8, aSize, &status);
    // The overflowing pass still reports the length needed, so the second one gets an exact
    // buffer. That leaves no room for a terminator, which ICU reports as a warning that U_FAILURE
    // does not count.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        heapText.resize(static_cast<size_t>(length));
        text = heapText.data();
        status = U_ZERO_ERROR;
        u_strFromUTF8Lenient(text, length, &length, aUtf8, aSize, &status);
    }
    if (U_FAILURE(status))
        return {};
    const QByteArray hex = aSorter.sortKey(QStringView(reinterpret_cast<const char16_t*>(text), length));
    return hex.toStdString();
}

QString userSortLocale()
{
    return userLocale().name();
}

int registerLocaleSort(sqlite3* aDb, const QString& aLocaleName)
{
    auto* function = new TSortFunction(aLocaleName);
    // On failure SQLite calls destroyFunction itself.
    return sqlite3_create_function_v2(aDb, "LSORT", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, function,
                                      lsortFunction, nullptr, nullptr, destroyFunction);
}

} // namespace qv
