/*
 * Gives each frame kind its class name and tells which kinds are placed on the window instead of
 * in the caption view.
 */
#include "shell/FrameKind.h"

namespace qv {

QString frameKindName(TFrameKind aKind)
{
    // Without a default label, compilers can warn about a kind that has no name here.
    switch (aKind) {
    case TFrameKind::Wizard: return QStringLiteral("TfWizard");
    case TFrameKind::License: return QStringLiteral("TfLicense");
    case TFrameKind::Administrator: return QStringLiteral("TfAdministrator");
    case TFrameKind::Operator: return QStringLiteral("TfOperator");
    case TFrameKind::User: return QStringLiteral("TfUser");
    case TFrameKind::Handling: return QStringLiteral("TfHandling");
    case TFrameKind::Catalog: return QStringLiteral("TfCatalog");
    case TFrameKind::Employee: return QStringLiteral("TfEmployee");
    case TFrameKind::Regulator: return QStringLiteral("TfRegulator");
    }
    return {};
}

bool liesOverView(TFrameKind aKind)
{
    // TFrameHost::open picks the parent by this, and fitToView resizes only the other kinds.
    return aKind == TFrameKind::License || aKind == TFrameKind::Employee || aKind == TFrameKind::Regulator;
}

} // namespace qv
