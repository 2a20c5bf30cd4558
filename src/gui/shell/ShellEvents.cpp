/*
 * Keeps the Escape handlers in a list whose end is the newest entry, so handle walks it backwards
 * until one returns true. Owners are held weakly: a destroyed owner leaves a dead entry, which the
 * next push, remove or handle drops.
 */
#include "shell/ShellEvents.h"

namespace qv {

void TEscapeStack::push(QObject* aOwner, std::function<bool()> aHandler)
{
    // Pushing an owner again replaces its handler and moves it to the top.
    remove(aOwner);
    FEntries.append({aOwner, std::move(aHandler)});
}

void TEscapeStack::remove(const QObject* aOwner)
{
    FEntries.removeIf([aOwner](const TEntry& aEntry) { return !aEntry.Owner || aEntry.Owner == aOwner; });
}

void TEscapeStack::prune()
{
    FEntries.removeIf([](const TEntry& aEntry) { return !aEntry.Owner; });
}

bool TEscapeStack::empty() const
{
    for (const TEntry& entry : FEntries)
        if (entry.Owner)
            return false;
    return true;
}

bool TEscapeStack::handle()
{
    prune();
    // A handler may push or remove entries: walk a copy.
    const QList<TEntry> entries = FEntries;
    // The owner is tested again here, since a handler called earlier in the walk may have
    // destroyed it.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (it->Owner && it->Handler())
            return true;
    return false;
}

} // namespace qv
