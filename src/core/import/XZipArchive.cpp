#include "import/XZipArchive.h"

#include <QIODevice>

#include <minizip/unzip.h>

#include <algorithm>

namespace qv {

namespace {

// minizip reads through these callbacks; the "stream" is the device itself.
voidpf ZCALLBACK openDevice(voidpf aOpaque, const void*, int) { return aOpaque; }

uLong ZCALLBACK readDevice(voidpf, voidpf aStream, void* aBuffer, uLong aSize)
{
    const qint64 count = static_cast<QIODevice*>(aStream)->read(static_cast<char*>(aBuffer), qint64(aSize));
    return count < 0 ? 0 : uLong(count);
}

uLong ZCALLBACK writeDevice(voidpf, voidpf, const void*, uLong) { return 0; }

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
    case ZLIB_FILEFUNC_SEEK_CUR: target = device->pos() + qint64(aOffset); break;
    case ZLIB_FILEFUNC_SEEK_END: target = device->size() + qint64(aOffset); break;
    default: return -1;
    }
    if (target < 0 || (!device->isSequential() && target > device->size()))
        return -1;
    return device->seek(target) ? 0 : -1;
}

int ZCALLBACK closeDevice(voidpf, voidpf) { return 0; }
int ZCALLBACK errorDevice(voidpf, voidpf) { return 0; }

unzFile handleOf(void* aHandle) { return static_cast<unzFile>(aHandle); }

constexpr int kIgnoreCase = 2;

} // namespace

TXZipEntry::~TXZipEntry()
{
    if (FOpen)
        unzCloseCurrentFile(handleOf(FHandle));
}

qint64 TXZipEntry::readSome(char* aData, qint64 aMax)
{
    if (FFailed || !FOpen)
        return -1;
    const unsigned chunk = unsigned(std::min<qint64>(aMax, 1 << 20));
    const int count = unzReadCurrentFile(handleOf(FHandle), aData, chunk);
    if (count < 0) {
        FFailed = true;
        return -1;
    }
    FTotal += count;
    if (FTotal > FMaxBytes) {
        FTooLarge = FFailed = true;
        return -1;
    }
    return count;
}

bool TXZipEntry::finish()
{
    if (!FOpen)
        return !FFailed;
    FOpen = false;
    // The CRC is only checked when the whole entry was read.
    const bool whole = !FFailed && unzeof(handleOf(FHandle)) == 1;
    const int closed = unzCloseCurrentFile(handleOf(FHandle));
    if (whole && closed != UNZ_OK)
        FFailed = true;
    return !FFailed;
}

TXZipArchive::TXZipArchive(QIODevice* aDevice)
{
    if (!aDevice || !aDevice->isOpen())
        return;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openDevice;
    functions.zread_file = readDevice;
    functions.zwrite_file = writeDevice;
    functions.ztell64_file = tellDevice;
    functions.zseek64_file = seekDevice;
    functions.zclose_file = closeDevice;
    functions.zerror_file = errorDevice;
    functions.opaque = aDevice;
    FHandle = unzOpen2_64("", &functions);
}

TXZipArchive::~TXZipArchive()
{
    if (FHandle)
        unzClose(handleOf(FHandle));
}

bool TXZipArchive::contains(const std::string& aName)
{
    return FHandle && unzLocateFile(handleOf(FHandle), aName.c_str(), kIgnoreCase) == UNZ_OK;
}

std::unique_ptr<TXZipEntry> TXZipArchive::openEntry(const std::string& aName, qint64 aMaxBytes)
{
    if (!contains(aName) || unzOpenCurrentFile(handleOf(FHandle)) != UNZ_OK)
        return {};
    return std::unique_ptr<TXZipEntry>(new TXZipEntry(FHandle, aMaxBytes));
}

} // namespace qv
