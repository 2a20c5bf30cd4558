#include "import/XZipArchive.h"

#include "files/ZipDevice.h"

#include <QIODevice>

#include <minizip/unzip.h>

#include <algorithm>

namespace qv {

namespace {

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
    zlib_filefunc64_def functions = zipDeviceFunctions(aDevice);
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
