#pragma once

#include "security/RandomSource.h"

#include <memory>
#include <utility>

namespace qv::test {

// A source of kind TSource, made from aArgs, is the process random source for
// the lifetime of the object; the source before it comes back afterwards.
template <class TSource> class ScopedRandom {
public:
    template <class... TArgs>
    explicit ScopedRandom(TArgs&&... aArgs)
        : FSource(std::make_shared<TSource>(std::forward<TArgs>(aArgs)...)),
          FPrevious(setRandomSource(FSource))
    {}
    ~ScopedRandom() { setRandomSource(std::move(FPrevious)); }
    ScopedRandom(const ScopedRandom&) = delete;
    ScopedRandom& operator=(const ScopedRandom&) = delete;

    TSource& source() { return *FSource; }

private:
    std::shared_ptr<TSource> FSource;
    std::shared_ptr<RandomSource> FPrevious;
};

} // namespace qv::test
