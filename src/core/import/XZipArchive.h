#pragma once

#include "import/XMLInput.h"

#include <memory>
#include <string>

class QIODevice;

namespace qv {

class TXZipArchive;

// One archive entry being inflated; it stops with an error once it has
// produced more than its byte limit, whatever its header claims.
class TXZipEntry : public TXInput {
public:
    ~TXZipEntry() override;
    qint64 readSome(char* aData, qint64 aMax) override;
    // Closes the entry; false when it was damaged, too large or failed its CRC.
    bool finish();
    bool tooLarge() const { return FTooLarge; }

private:
    friend class TXZipArchive;
    TXZipEntry(void* aHandle, qint64 aMaxBytes) : FHandle(aHandle), FMaxBytes(aMaxBytes) {}
    void* FHandle;
    qint64 FMaxBytes;
    qint64 FTotal = 0;
    bool FFailed = false;
    bool FTooLarge = false;
    bool FOpen = true;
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
    void* FHandle = nullptr;
};

} // namespace qv
