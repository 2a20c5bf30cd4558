// Removing a tree that another account may write to: no link in it is ever
// followed, whether it was there before or is planted while the removal runs.
#include "files/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include <unistd.h>

using namespace qv;

namespace {

// Makes the missing parent folders first, since opening a QFile for writing creates the file but
// no folder. ASSERT_TRUE returns from this helper alone, so the caller runs on after a failure.
void writeFile(const QString& aPath, const QByteArray& aContent = "content")
{
    QDir().mkpath(QFileInfo(aPath).absolutePath());
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << aPath.toStdString();
    file.write(aContent);
}

// Files outside the tree that a link inside it leads to.
class TreeRemovalTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        writeFile(outside(QStringLiteral("keep/precious.txt")), "precious");
        writeFile(outside(QStringLiteral("alone.txt")), "alone");
    }
    // Without a name the path ends in a slash, so callers use chopped(1) for the tree's own path:
    // with the slash, the system would resolve a link of that name to the folder behind it.
    QString tree(const QString& aName = {}) const { return FRoot.filePath(QStringLiteral("tree/") + aName); }
    QString outside(const QString& aName) const { return FRoot.filePath(QStringLiteral("outside/") + aName); }
    // Compares contents, not mere presence, so a file that was emptied or rewritten counts as
    // damage too.
    void expectOutsideWhole() const
    {
        for (const auto& [name, content] :
             {std::pair{"keep/precious.txt", "precious"}, {"alone.txt", "alone"}}) {
            QFile file(outside(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(file.readAll(), QByteArray(content)) << name;
        }
    }

    // Holds the tree, the outside files and the parked folder on one file system, which rename()
    // needs to move a folder.
    QTemporaryDir FRoot;
};

} // namespace

TEST_F(TreeRemovalTest, LinksGoThemselvesAndWhatTheyLeadToStays)
{
    struct TCase {
        const char* Name;
        // Takes the fixture by its base type: a test body is a subclass and could not reach
        // protected members through that reference, so the fixture's are public.
        std::function<void(TreeRemovalTest&)> Plant;
    };
    const TCase cases[] = {
        {"a plain file", [](TreeRemovalTest& t) { writeFile(t.tree().chopped(1)); }},
        {"a nested tree",
         [](TreeRemovalTest& t) {
             writeFile(t.tree(QStringLiteral("a/b/c/d.txt")));
             writeFile(t.tree(QStringLiteral("a/e.txt")));
             QDir().mkpath(t.tree(QStringLiteral("empty/deeper")));
         }},
        {"a link to a folder inside",
         [](TreeRemovalTest& t) {
             writeFile(t.tree(QStringLiteral("sub/x.txt")));
             ASSERT_TRUE(QFile::link(t.outside(QStringLiteral("keep")), t.tree(QStringLiteral("sub/keep"))));
         }},
        {"a link to a file inside",
         [](TreeRemovalTest& t) {
             QDir().mkpath(t.tree());
             QFile::link(t.outside(QStringLiteral("alone.txt")), t.tree(QStringLiteral("alone.txt")));
         }},
        {"the tree itself a link",
         [](TreeRemovalTest& t) { QFile::link(t.outside(QStringLiteral("keep")), t.tree().chopped(1)); }},
        {"a link that leads nowhere",
         [](TreeRemovalTest& t) {
             QDir().mkpath(t.tree());
             QFile::link(t.outside(QStringLiteral("gone")), t.tree(QStringLiteral("nowhere")));
         }},
        {"a folder without rights for others",
         [](TreeRemovalTest& t) {
             writeFile(t.tree(QStringLiteral("closed/inner.txt")));
             QFile::setPermissions(t.tree(QStringLiteral("closed")),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
         }},
        {"nothing there", [](TreeRemovalTest&) {}},
    };
    for (const TCase& each : cases) {
        SCOPED_TRACE(each.Name);
        QDir().mkpath(tree());
        QDir(tree()).removeRecursively();
        // removeRecursively() leaves a plain file or a dangling link standing, so one that a
        // failed case left under the name goes here.
        QFile::remove(tree().chopped(1));
        each.Plant(*this);
        EXPECT_TRUE(removeTreeNoFollow(tree().chopped(1)));
        // exists() follows links and reports false for one that leads nowhere, so isSymLink() has
        // to look for the link itself.
        EXPECT_FALSE(QFileInfo(tree().chopped(1)).exists() || QFileInfo(tree().chopped(1)).isSymLink());
        expectOutsideWhole();
    }
}

TEST_F(TreeRemovalTest, ALinkPlantedWhileTheRemovalRunsIsNeverFollowed)
{
    // Another account keeps swapping a folder deep in the tree for a link
    // to the outside folder and back, while the tree is removed.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 30; ++i)
            writeFile(tree(QStringLiteral("d%1/f.txt").arg(i)));
        const QByteArray swapped = QFile::encodeName(tree(QStringLiteral("d15")));
        // Lies beside the tree, so a folder parked here is out of the removal's reach.
        const QByteArray aside = QFile::encodeName(FRoot.filePath(QStringLiteral("aside")));
        const QByteArray target = QFile::encodeName(outside(QStringLiteral("keep")));
        std::atomic<bool> stop{false};
        // The thread uses the locals by reference, so it must be joined before they go; nothing
        // between here and join() returns early.
        std::thread swapper([&] {
            while (!stop.load()) {
                // The folder moves away and a link takes its name, then back.
                if (std::rename(swapped.constData(), aside.constData()) == 0) {
                    // Only a link this thread planted is taken away again.
                    if (::symlink(target.constData(), swapped.constData()) == 0) {
                        std::this_thread::yield();
                        ::unlink(swapped.constData());
                    }
                    // Fails once the tree itself is gone; the folder then stays at the aside path
                    // and is cleared after the join.
                    std::rename(aside.constData(), swapped.constData());
                }
                std::this_thread::yield();
            }
        });
        // The result is not checked: a folder that comes back can keep the tree from emptying.
        // What counts here is the outside files.
        removeTreeNoFollow(tree().chopped(1));
        stop = true;
        swapper.join();
        expectOutsideWhole();
        // SetUp() wrote the outside files once, so damage would show again in each later round.
        if (HasFailure())
            return;
        // Once nobody swaps any more, what is left goes.
        QDir(QString::fromLocal8Bit(aside)).removeRecursively();
        EXPECT_TRUE(removeTreeNoFollow(tree().chopped(1)));
        EXPECT_FALSE(QFileInfo::exists(tree().chopped(1)));
    }
}
