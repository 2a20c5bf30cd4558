#pragma once

#include <QtGlobal>

class QIODevice;

namespace qv {

// Where the tag reader takes its bytes from.
class TXInput {
public:
    virtual ~TXInput() = default;
    // Up to aMax bytes into aData: the count read, 0 at the end, -1 on a read error.
    virtual qint64 readSome(char* aData, qint64 aMax) = 0;
};

class TXDeviceInput : public TXInput {
public:
    explicit TXDeviceInput(QIODevice* aDevice) : FDevice(aDevice) {}
    qint64 readSome(char* aData, qint64 aMax) override;

private:
    QIODevice* FDevice;
};

class TXMemoryInput : public TXInput {
public:
    TXMemoryInput(const char* aData, qint64 aSize) : FData(aData), FSize(aSize) {}
    qint64 readSome(char* aData, qint64 aMax) override;

private:
    const char* FData;
    qint64 FSize;
    qint64 FPos = 0;
};

} // namespace qv
