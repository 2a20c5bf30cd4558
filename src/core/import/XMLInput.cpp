/*
 * Serves bytes piece by piece from a device or memory block.
 */
#include "import/XMLInput.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace qv {

qint64 TXDeviceInput::readSome(char* aData, qint64 aMax)
{
    // A null device counts as an error, not the end.
    if (!FDevice)
        return -1;
    return FDevice->read(aData, aMax);
}

qint64 TXMemoryInput::readSome(char* aData, qint64 aMax)
{
    // FSize 10, FPos 8, aMax 4 gives 2.
    const qint64 count = std::min(aMax, FSize - FPos);
    if (count <= 0)
        return 0;
    std::memcpy(aData, FData + FPos, size_t(count));
    FPos += count;
    return count;
}

} // namespace qv
