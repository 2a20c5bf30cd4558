#pragma once

#include "ScopedRandom.h"
#include "security/RandomSource.h"
#include "security/SplitMix64.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace qv::test {

// A random source that hands out given bytes in order, so a draw can be
// replayed exactly.
class ScriptedRandomSource final : public RandomSource {
public:
    void fill(void* aBuffer, size_t aSize) override
    {
        if (FScript.size() < qsizetype(aSize)) {
            ADD_FAILURE() << "scripted random bytes used up";
            FScript.append(QByteArray(qsizetype(aSize) - FScript.size(), '\0'));
        }
        std::memcpy(aBuffer, FScript.constData(), aSize);
        FScript.remove(0, qsizetype(aSize));
    }
    void push(const QByteArray& aBytes) { FScript.append(aBytes); }
    // The four bytes that next32() turns into aValue.
    void push32(uint32_t aValue) { push(QByteArray(reinterpret_cast<const char*>(&aValue), 4)); }
    qsizetype left() const { return FScript.size(); }

private:
    QByteArray FScript;
};

// A fast reproducible source for tests that need many draws but no
// particular values.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(uint64_t aSeed) : FGenerator(aSeed) {}
    void fill(void* aBuffer, size_t aSize) override
    {
        auto* out = static_cast<unsigned char*>(aBuffer);
        for (size_t i = 0; i < aSize; ++i)
            out[i] = static_cast<unsigned char>(FGenerator.next() >> 56);
    }

private:
    SplitMix64 FGenerator;
};

// A scripted source as the process random source while it lives.
using ScriptedRandomScope = ScopedRandom<ScriptedRandomSource>;

} // namespace qv::test
