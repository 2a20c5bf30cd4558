#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace qv::test {

// A file's bytes as they lie on disk; empty when it cannot be read.
inline QByteArray readFileBytes(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts aBytes in place of a file's content (a damaged file, a foreign one);
// a file that cannot be opened fails the test.
inline void writeFileBytes(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aBytes);
}

} // namespace qv::test
