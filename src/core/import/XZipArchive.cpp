#include "import/XZipArchive.h"

#include "files/ZipDevice.h"

#include <QIODevice>

#include <minizip/unzip.h>

#include <algorithm>
#include <system_error>

namespace qv {

namespace {

unzFile handleOf(void* aHandle) { return static_cast<unzFile>(aHandle); }

constexpr int kIgnoreCase = 2;

// Entries from this size on are inflated ahead on a worker thread; smaller
// ones would spend more on the thread than they save.
constexpr quint64 kReadAheadBytes = 256 << 10;

} // namespace

TXZipEntry::TXZipEntry(void* aHandle, qint64 aMaxBytes, bool aReadAhead) : FHandle(aHandle), FMaxBytes(aMaxBytes)
{
    if (!aReadAhead)
        return;
    try {
        FAhead = std::make_unique<TXReadAhead>([this](char* aData, qint64 aMax) { return inflateSome(aData, aMax); });
    } catch (const std::system_error&) {
        // no thread to be had: the entry is read inline
    }
}

TXZipEntry::~TXZipEntry()
{
    FAhead.reset(); // the worker must be gone before the entry closes
    if (FOpen)
        unzCloseCurrentFile(handleOf(FHandle));
}

qint64 TXZipEntry::readSome(char* aData, qint64 aMax)
{
    return FAhead ? FAhead->readSome(aData, aMax) : inflateSome(aData, aMax);
}

qint64 TXZipEntry::inflateSome(char* aData, qint64 aMax)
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
    if (FAhead)
        FAhead->stop();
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
    unz_file_info64 info{};
    const bool large = unzGetCurrentFileInfo64(handleOf(FHandle), &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
                       && info.uncompressed_size >= kReadAheadBytes;
    return std::unique_ptr<TXZipEntry>(new TXZipEntry(FHandle, aMaxBytes, large));
}

} // namespace qv
