#pragma once

#include <QString>

#include <utility>

namespace qv {

// The outcome of a database call: an SQLite result code (0 = success) and the
// engine's message. Database calls never throw; they return one of these.
struct TDbStatus {
    int Code = 0;
    QString Message;

    bool ok() const { return Code == 0; }
    explicit operator bool() const { return ok(); }

    static TDbStatus success() { return {}; }
    static TDbStatus failure(int aCode, const QString& aMessage) { return {aCode, aMessage}; }
};

// A value together with the status of the call that produced it. Value is
// default-constructed when the call failed.
template <typename T>
struct TDbResult {
    TDbStatus Status;
    T Value{};

    TDbResult() = default;
    TDbResult(T aValue) : Value(std::move(aValue)) {}
    TDbResult(TDbStatus aStatus) : Status(std::move(aStatus)) {}

    bool ok() const { return Status.ok(); }
    explicit operator bool() const { return ok(); }
};

} // namespace qv
