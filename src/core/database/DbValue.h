#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace qv {

// One value of a statement parameter or a result column: NULL, an integer, a
// real, a text or a blob. The default value is NULL.
class TDbValue {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    TDbValue() = default;
    TDbValue(int aValue) : FValue(qint64(aValue)) {}
    TDbValue(qint64 aValue) : FValue(aValue) {}
    TDbValue(double aValue) : FValue(aValue) {}
    TDbValue(const QString& aValue) : FValue(aValue) {}
    TDbValue(const char* aUtf8) : FValue(QString::fromUtf8(aUtf8)) {}
    static TDbValue null() { return {}; }
    static TDbValue blob(const QByteArray& aBytes);

    Kind kind() const { return Kind(FValue.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // The value as text: NULL gives the empty text, numbers their decimal form.
    QString toText() const;
    // The value as an integer; texts are parsed (surrounding blanks allowed).
    // *aOk is false for NULL, a blob or a text that is not a whole number.
    qint64 toInteger(bool* aOk = nullptr) const;
    // A real as it is, an integer converted; 0 for anything else.
    double toReal() const;
    // The bytes of a blob; other values as UTF-8 text.
    QByteArray toBytes() const;

    bool operator==(const TDbValue&) const = default;

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> FValue;
};

} // namespace qv

// Its members are all relocatable, so record sets move values with memmove.
Q_DECLARE_TYPEINFO(qv::TDbValue, Q_RELOCATABLE_TYPE);
