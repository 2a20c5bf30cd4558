#pragma once

#include "security/RandomSource.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace qv::test {

// A random source that hands out given bytes in order, so a draw can be
// replayed exactly. Installed for the lifetime of the object.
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

class ScriptedRandomScope {
public:
    ScriptedRandomScope() : FSource(std::make_shared<ScriptedRandomSource>()) { setRandomSource(FSource); }
    ~ScriptedRandomScope() { setRandomSource(nullptr); }
    ScriptedRandomScope(const ScriptedRandomScope&) = delete;
    ScriptedRandomScope& operator=(const ScriptedRandomScope&) = delete;
    ScriptedRandomSource& source() { return *FSource; }

private:
    std::shared_ptr<ScriptedRandomSource> FSource;
};

} // namespace qv::test
