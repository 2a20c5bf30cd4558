#pragma once

#include "import/XMLAttributes.h"

#include <string>
#include <string_view>

namespace qv {

enum TXTagType { xttUnknown, xttDeclare, xttStart, xttClosed, xttEnd };

// Reads the inside of one tag, from just after its "<" to its ">". The name
// and attributes are views into the bytes scanned; only a name or value that
// a dropped character splits is copied, into a buffer of the scanner's own.
// Whatever stands between "<" and ">" is read as a tag: nothing fails.
class TXTagScanner {
public:
    explicit TXTagScanner(TXAttributes& aAttributes) : FAttributes(aAttributes) {}

    bool quotesEqual() const { return FQuotesEqual; }
    void setQuotesEqual(bool aValue) { FQuotesEqual = aValue; }

    // The position after the ">" that ends the tag whose body starts at
    // aBegin; nullptr, with the tag cleared, when it does not end before aEnd.
    const char* scan(const char* aBegin, const char* aEnd);
    void clear()
    {
        FAttributes.clear();
        FName = {};
        FType = xttUnknown;
    }

    // Makes aName, of aType and without attributes, the current tag.
    void setTag(std::string_view aName, TXTagType aType)
    {
        clear();
        FName = aName;
        FType = aType;
    }

    std::string_view name() const { return FName; }
    TXTagType type() const { return FType; }

private:
    const char* scanSimple(const char* aBegin, const char* aEnd);
    const char* scanGeneral(const char* aBegin, const char* aEnd);

    TXAttributes& FAttributes;
    std::string FSpill;
    std::string_view FName;
    TXTagType FType = xttUnknown;
    bool FQuotesEqual = false;
};

} // namespace qv
