/*
 * Reads ZIP entries through minizip. Opening an archive walks its directory once and indexes
 * positions by lower-case name; a look-up then moves the shared handle to the entry, where it can
 * be opened. Inflating goes through one function, called by the reader itself or, for a large
 * entry, through the read-ahead object. Entries use the archive's handle, so each must be gone
 * before the archive is.
 */
#include "import/XZipArchive.h"

#include "files/ZipDevice.h"

#include <QIODevice>

#include <minizip/unzip.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace qv {

namespace {

unzFile handleOf(void* aHandle) { return static_cast<unzFile>(aHandle); }

// Entries from this size on are inflated ahead on a worker thread; smaller
// ones would spend more on the thread than they save.
constexpr quint64 kReadAheadBytes = 256 << 10;

} // namespace

TXZipEntry::TXZipEntry(void* aHandle, qint64 aMaxBytes, bool aReadAhead) : FHandle(aHandle), FMaxBytes(aMaxBytes)
{
    if (!aReadAhead)
        return;
    try {
        // The worker may call inflateSome before this constructor returns, so the fields it uses
        // must be set by now; FAhead is declared after them.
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
    // A failure is final: later reads give -1 without calling minizip again.
    if (FFailed || !FOpen)
        return -1;
    // The cap makes the count fit minizip's unsigned length and int result. A request for
    // 5,000,000 bytes yields at most 1,048,576, so callers must expect short reads.
    const unsigned chunk = unsigned(std::min<qint64>(aMax, 1 << 20));
    const int count = unzReadCurrentFile(handleOf(FHandle), aData, chunk);
    if (count < 0) {
        FFailed = true;
        return -1;
    }
    FTotal += count;
    // Exactly FMaxBytes still passes. Read ahead, this counts bytes inflated, not yet bytes handed
    // to the reader.
    if (FTotal > FMaxBytes) {
        FTooLarge = FFailed = true;
        return -1;
    }
    return count;
}

bool TXZipEntry::finish()
{
    // Stopped first, because the worker uses the handle and reads FOpen, which is not atomic.
    if (FAhead)
        FAhead->stop();
    if (!FOpen)
        return !FFailed;
    FOpen = false;
    // The CRC is only checked when the whole entry was read.
    const bool whole = !FFailed && unzeof(handleOf(FHandle)) == 1;
    const int closed = unzCloseCurrentFile(handleOf(FHandle));
    // An entry left halfway without an error is not counted as failed.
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
    if (!FHandle)
        return;
    char name[1024];
    for (int result = unzGoToFirstFile(handleOf(FHandle)); result == UNZ_OK;
         result = unzGoToNextFile(handleOf(FHandle))) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(handleOf(FHandle), &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        // size_filename is the full length, which may exceed the buffer: a name of 1500 bytes is
        // indexed by its first 1023.
        std::string key(name, std::min<size_t>(info.size_filename, sizeof(name) - 1));
        // Taken as unsigned char because std::tolower is undefined for negative values.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        unz64_file_pos position{};
        if (unzGetFilePos64(handleOf(FHandle), &position) == UNZ_OK)
            FIndex.emplace(std::move(key), std::make_pair(position.pos_in_zip_directory, position.num_of_file));
    }
}

bool TXZipArchive::locate(const std::string& aName)
{
    if (!FHandle)
        return false;
    std::string key = aName;
    // Must fold exactly as the constructor does, or indexed names would not be found.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const auto found = FIndex.find(key);
    if (found == FIndex.end())
        return false;
    unz64_file_pos position{found->second.first, found->second.second};
    return unzGoToFilePos64(handleOf(FHandle), &position) == UNZ_OK;
}

TXZipArchive::~TXZipArchive()
{
    if (FHandle)
        unzClose(handleOf(FHandle));
}

bool TXZipArchive::contains(const std::string& aName)
{
    return locate(aName);
}

std::unique_ptr<TXZipEntry> TXZipArchive::openEntry(const std::string& aName, qint64 aMaxBytes)
{
    // The look-up also makes the entry the handle's current file, the one unzOpenCurrentFile
    // opens.
    if (!contains(aName) || unzOpenCurrentFile(handleOf(FHandle)) != UNZ_OK)
        return {};
    unz_file_info64 info{};
    // The size in the header only decides on the thread; the byte limit goes by what is really
    // inflated.
    const bool large = unzGetCurrentFileInfo64(handleOf(FHandle), &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
                       && info.uncompressed_size >= kReadAheadBytes;
    // std::make_unique cannot reach the private constructor; this class can, as a friend.
    return std::unique_ptr<TXZipEntry>(new TXZipEntry(FHandle, aMaxBytes, large));
}

} // namespace qv
