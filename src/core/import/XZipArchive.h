#pragma once

#include "import/XMLInput.h"
#include "import/XReadAhead.h"

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

class QIODevice;

namespace qv {

class TXZipArchive;

// One archive entry being inflated; it stops with an error once it has
// produced more than its byte limit, whatever its header claims. A large
// entry is inflated on a worker thread, ahead of its reader.
class TXZipEntry : public TXInput {
public:
    ~TXZipEntry() override;
    qint64 readSome(char* aData, qint64 aMax) override;
    // Closes the entry; false when it was damaged, too large or failed its CRC.
    bool finish();
    bool tooLarge() const { return FTooLarge; }
    // Bytes inflated so far.
    qint64 total() const { return FTotal; }

private:
    friend class TXZipArchive;
    TXZipEntry(void* aHandle, qint64 aMaxBytes, bool aReadAhead);
    qint64 inflateSome(char* aData, qint64 aMax);

    void* FHandle;
    qint64 FMaxBytes;
    qint64 FTotal = 0;
    std::atomic<bool> FFailed = false;
    std::atomic<bool> FTooLarge = false;
    bool FOpen = true;
    std::unique_ptr<TXReadAhead> FAhead;
};

// A ZIP archive read through minizip from a device (one entry open at a time).
class TXZipArchive {
public:
    explicit TXZipArchive(QIODevice* aDevice);
    ~TXZipArchive();
    TXZipArchive(const TXZipArchive&) = delete;
    TXZipArchive& operator=(const TXZipArchive&) = delete;

    bool isOpen() const { return FHandle != nullptr; }
    // Entry names are compared without regard to case, as package part names are.
    bool contains(const std::string& aName);
    // The entry ready for reading; nothing when it is missing or cannot be opened.
    std::unique_ptr<TXZipEntry> openEntry(const std::string& aName, qint64 aMaxBytes);

private:
    // Where each entry is, by its lower-case name (the first of equal names):
    // a look-up costs no scan of the central directory.
    bool locate(const std::string& aName);

    void* FHandle = nullptr;
    std::unordered_map<std::string, std::pair<quint64, quint64>> FIndex;
};

} // namespace qv
