#pragma once

#include <QString>

namespace qv::test {

// Folder of committed fixtures (tests/data).
inline QString dataDir() { return QStringLiteral(QV_TEST_DATA_DIR); }
inline QString sourceDir() { return QStringLiteral(QV_SOURCE_DIR); }
inline QString binaryDir() { return QStringLiteral(QV_BINARY_DIR); }

} // namespace qv::test
