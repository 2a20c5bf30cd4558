#pragma once

#include "platform/BackgroundTask.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QThreadPool;

namespace qv {

// A person the import adds, with the account it gets.
struct TNewPerson {
    QStringList Fields;     // the fifteen sheet fields, trimmed
    int Kind = 1;           // ty: 1 employee, 2 the operator
    QString MaskedPassword; // pw
    QString PasswordHash;   // ph: bcrypt of the password's pre-hash
    qint64 Time = 0;        // pa, tc and tu: when the password was made
};

struct TPasswordOptions {
    QString MaskKey;              // the key pw is masked with
    int Cost = 12;                // bcrypt cost
    QThreadPool* Pool = nullptr;  // helpers' pool; null: the program's work pool
    TStopFlag Stop;               // raised: the people not yet started get nothing
};

// Gives every person a fresh password (12 to 15 characters), masked, and the
// bcrypt hash of its pre-hash; the password itself is kept nowhere. The work
// is shared between this thread and the pool's idle threads; aDone(n) is
// called, on the thread that finished it, with the number of people done so
// far (1 … size, each value once, not necessarily in order).
void generatePasswords(std::vector<TNewPerson>& aPeople, const TPasswordOptions& aOptions,
                       const std::function<void(int)>& aDone = {});

} // namespace qv
