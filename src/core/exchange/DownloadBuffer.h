#pragma once

#include <QByteArray>

namespace qv {

// The one in-memory stream that receives a downloaded archive. A download
// flow empties it when it starts and frees it when it ends, on every path;
// flows run one at a time, so it needs no lock.
QByteArray& downloadBuffer();

class TDownloadBufferScope {
public:
    TDownloadBufferScope() { downloadBuffer().clear(); }
    ~TDownloadBufferScope() { downloadBuffer() = QByteArray(); }
    TDownloadBufferScope(const TDownloadBufferScope&) = delete;
    TDownloadBufferScope& operator=(const TDownloadBufferScope&) = delete;
};

} // namespace qv
