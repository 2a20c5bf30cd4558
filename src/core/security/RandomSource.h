#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

namespace qv {

// Where every random value of the program comes from. The default draws from
// OpenSSL's generator; tests may install a deterministic source.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void fill(void* aBuffer, size_t aSize) = 0;

    QByteArray bytes(int aCount);
    uint32_t next32();
    // Uniform in [0, aBound) without modulo bias; aBound must be positive.
    uint32_t below(uint32_t aBound);
    // Uniform in [aLow, aHigh], both inclusive.
    int between(int aLow, int aHigh);
};

class OpenSslRandomSource final : public RandomSource {
public:
    void fill(void* aBuffer, size_t aSize) override;
};

// The process-wide source (OpenSSL unless a test replaced it).
RandomSource& randomSource();
// Replaces the process-wide source; returns the previous one. Pass nullptr to
// restore the default.
std::shared_ptr<RandomSource> setRandomSource(std::shared_ptr<RandomSource> aSource);

} // namespace qv
