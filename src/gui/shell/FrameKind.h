#pragma once

#include <QString>

namespace qv {

// The working frames the main window hosts, one reference slot each.
enum class TFrameKind {
    Wizard,        // first-run wizard
    License,       // agreement and notices
    Administrator, // administrator setup
    Operator,      // operator onboarding
    User,          // user sign-in
    Handling,      // administrator settings (maintenance mode)
    Catalog,       // the catalogue and its lock screen
    Employee,      // employee account management
    Regulator,     // settings frame
};
inline constexpr int kFrameKindCount = 9;

// The class name of a frame of aKind ("TfWizard", …).
QString frameKindName(TFrameKind aKind);

// The frames that lie over the caption view and belong to the window itself.
bool liesOverView(TFrameKind aKind);

} // namespace qv
