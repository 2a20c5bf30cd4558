#pragma once

#include <QByteArray>
#include <QString>

namespace qv::test {

// The environment variable aName holds aValue for the lifetime of the object;
// what it held before (or that it was unset) comes back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* aName, const QString& aValue);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* FName;
    QByteArray FPrevious;
    bool FWasSet;
};

// The program's data home is aDataHome for the lifetime of the object, so its
// data folder is aDataHome/Quorvista and its key store aDataHome/quorvista-keys.
// The data home is the one seam of the data folder: it comes from the
// environment, as the program reads it.
class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const QString& aDataHome);

private:
    ScopedEnvironment FDataHome;
};

} // namespace qv::test
