/*
 * Holds one process-wide download buffer, created on the first call.
 */
#include "exchange/DownloadBuffer.h"

namespace qv {

QByteArray& downloadBuffer()
{
    static QByteArray buffer;
    return buffer;
}

} // namespace qv
