/*
 * Lets the zip library work on a QIODevice by filling its table of I/O callbacks. The device
 * pointer travels as opaque, openDevice hands it back as the stream, and the read, write, tell and
 * seek callbacks cast it to QIODevice again. The caller opens the device beforehand and keeps it
 * alive while the table is in use.
 */
#include "files/ZipDevice.h"

#include <QIODevice>

namespace qv {

namespace {

voidpf ZCALLBACK openDevice(voidpf aOpaque, const void*, int) { return aOpaque; }

uLong ZCALLBACK readDevice(voidpf, voidpf aStream, void* aBuffer, uLong aSize)
{
    const qint64 count = static_cast<QIODevice*>(aStream)->read(static_cast<char*>(aBuffer), qint64(aSize));
    // A failed read gives -1, which as uLong would be a huge count, so it is reported as 0 bytes.
    return count < 0 ? 0 : uLong(count);
}

uLong ZCALLBACK writeDevice(voidpf, voidpf aStream, const void* aBuffer, uLong aSize)
{
    const qint64 count = static_cast<QIODevice*>(aStream)->write(static_cast<const char*>(aBuffer), qint64(aSize));
    return count < 0 ? 0 : uLong(count);
}

ZPOS64_T ZCALLBACK tellDevice(voidpf, voidpf aStream)
{
    return ZPOS64_T(static_cast<QIODevice*>(aStream)->pos());
}

long ZCALLBACK seekDevice(voidpf, voidpf aStream, ZPOS64_T aOffset, int aOrigin)
{
    auto* device = static_cast<QIODevice*>(aStream);
    qint64 target = 0;
    switch (aOrigin) {
    case ZLIB_FILEFUNC_SEEK_SET: target = qint64(aOffset); break;
    // The offset is unsigned, so a step back arrives wrapped: 2^64 - 4 becomes -4, and position
    // 100 goes to 96.
    case ZLIB_FILEFUNC_SEEK_CUR: target = device->pos() + qint64(aOffset); break;
    case ZLIB_FILEFUNC_SEEK_END: target = device->size() + qint64(aOffset); break;
    default: return -1;
    }
    if (target < 0 || (!device->isSequential() && target > device->size()))
        return -1;
    return device->seek(target) ? 0 : -1;
}

// Closing the archive leaves the device open for its owner.
int ZCALLBACK closeDevice(voidpf, voidpf) { return 0; }
int ZCALLBACK errorDevice(voidpf, voidpf) { return 0; }

} // namespace

zlib_filefunc64_def zipDeviceFunctions(QIODevice* aDevice)
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openDevice;
    functions.zread_file = readDevice;
    functions.zwrite_file = writeDevice;
    functions.ztell64_file = tellDevice;
    functions.zseek64_file = seekDevice;
    functions.zclose_file = closeDevice;
    functions.zerror_file = errorDevice;
    functions.opaque = aDevice;
    return functions;
}

} // namespace qv
