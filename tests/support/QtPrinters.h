#pragma once
// Lets GoogleTest print Qt values readably in failure messages. Every test
// includes this header automatically (see tests/CMakeLists.txt).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& aValue, std::ostream* aOut)
{
    *aOut << '"' << aValue.toStdString() << '"';
}

inline void PrintTo(const QByteArray& aValue, std::ostream* aOut)
{
    *aOut << "QByteArray(" << aValue.size() << ") 0x" << aValue.toHex().toStdString();
}

inline void PrintTo(const QStringList& aValue, std::ostream* aOut)
{
    *aOut << '[';
    for (qsizetype i = 0; i < aValue.size(); ++i)
        *aOut << (i ? ", " : "") << '"' << aValue.at(i).toStdString() << '"';
    *aOut << ']';
}

#if __has_include("exchange/WebClient.h")
#include "exchange/WebClient.h"

namespace qv {
// A reply of the web client: its code, or the transport's message.
inline void PrintTo(const TWebReply& aValue, std::ostream* aOut)
{
    if (aValue.transferred())
        *aOut << "reply \"" << aValue.Code.toStdString() << '"';
    else
        *aOut << "transfer failed: \"" << aValue.Error.toStdString() << '"';
}
} // namespace qv
#endif
