// The QR command's PNG files are written here with zlib alone: drawing them
// through QImage would tie the command line program to Qt's GUI library and
// everything it loads (X11, OpenGL, fonts), which every command, the sheet
// check among them, would pay for at start.
#include "GrayPng.h"

#include <zlib.h>

#include <vector>

namespace qv::cli {

namespace {

void appendBigEndian(QByteArray& aOut, quint32 aValue)
{
    const char bytes[4] = {char(aValue >> 24), char(aValue >> 16), char(aValue >> 8), char(aValue)};
    aOut.append(bytes, 4);
}

// Length, type, data and the CRC of type and data.
void appendChunk(QByteArray& aOut, const char aType[4], const QByteArray& aData)
{
    appendBigEndian(aOut, quint32(aData.size()));
    const qsizetype typeAt = aOut.size();
    aOut.append(aType, 4);
    aOut.append(aData);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(aOut.constData() + typeAt),
                            uInt(aData.size() + 4));
    appendBigEndian(aOut, quint32(crc));
}

} // namespace

QByteArray grayPng(int aWidth, int aHeight, const std::function<unsigned char(int aX, int aY)>& aShade)
{
    if (aWidth <= 0 || aHeight <= 0)
        return {};
    // Every scan line starts with its filter type, 0 (none).
    const size_t stride = size_t(aWidth) + 1;
    std::vector<unsigned char> raw(stride * size_t(aHeight), 0);
    for (int y = 0; y < aHeight; ++y) {
        unsigned char* line = raw.data() + stride * size_t(y) + 1;
        for (int x = 0; x < aWidth; ++x)
            line[x] = aShade(x, y);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), uLong(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.truncate(qsizetype(packedSize));

    QByteArray header;
    appendBigEndian(header, quint32(aWidth));
    appendBigEndian(header, quint32(aHeight));
    // 8 bits a sample, colour type 0 (grey), deflate, adaptive filtering, no interlace.
    header.append("\x08\x00\x00\x00\x00", 5);

    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    return file;
}

} // namespace qv::cli
