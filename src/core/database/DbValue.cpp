/*
 * Converts a stored value to the form a caller asks for, switching on the kind the variant holds.
 * A kind with no sensible conversion yields an empty or zero result instead of an error, and
 * toInteger() alone can report that through its flag.
 */
#include "database/DbValue.h"

#include <cmath>

namespace qv {

TDbValue TDbValue::blob(const QByteArray& aBytes)
{
    TDbValue value;
    value.FValue = aBytes;
    return value;
}

QString TDbValue::toText() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QString::number(std::get<qint64>(FValue));
    case Kind::Real:
        // Seventeen significant digits are enough for a double to survive the trip to text and
        // back unchanged.
        return QString::number(std::get<double>(FValue), 'g', 17);
    case Kind::Text:
        return std::get<QString>(FValue);
    case Kind::Blob:
        return QString::fromUtf8(std::get<QByteArray>(FValue));
    }
    return {};
}

double TDbValue::toReal() const
{
    if (kind() == Kind::Real)
        return std::get<double>(FValue);
    if (kind() == Kind::Integer)
        return double(std::get<qint64>(FValue));
    return 0;
}

QByteArray TDbValue::toBytes() const
{
    if (kind() == Kind::Blob)
        return std::get<QByteArray>(FValue);
    return toText().toUtf8();
}

qint64 TDbValue::toInteger(bool* aOk) const
{
    bool ok = false;
    qint64 result = 0;
    switch (kind()) {
    case Kind::Integer:
        result = std::get<qint64>(FValue);
        ok = true;
        break;
    case Kind::Real: {
        const double real = std::get<double>(FValue);
        // The bound stays just below 2^63, so the cast cannot overflow; 3.0 gives 3, while 2.5,
        // NaN and 1e19 give 0 with ok false.
        ok = std::isfinite(real) && real == std::trunc(real) && std::fabs(real) < 9.2e18;
        result = ok ? qint64(real) : 0;
        break;
    }
    case Kind::Text:
        // Unlike a real 3.0, the text "3.0" is refused; failed parsing leaves 0.
        result = std::get<QString>(FValue).trimmed().toLongLong(&ok);
        break;
    case Kind::Null:
    case Kind::Blob:
        break;
    }
    if (aOk)
        *aOk = ok;
    return result;
}

} // namespace qv
