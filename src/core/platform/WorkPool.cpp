#include "platform/WorkPool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <openssl/crypto.h>

namespace qv {

QThreadPool* workPool()
{
    // Built on first use and never destroyed: a task still running at the
    // end keeps a valid pool to finish on. As with Qt's own pool, the
    // application waits for the running tasks when it goes.
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setObjectName(QStringLiteral("qv.work"));
        created->setMaxThreadCount(QThread::idealThreadCount() + 1);
        qAddPostRoutine([] { workPool()->waitForDone(); });
        return created;
    }();
    return pool;
}

TPoolTaskEnd::~TPoolTaskEnd()
{
    OPENSSL_thread_stop();
}

} // namespace qv
