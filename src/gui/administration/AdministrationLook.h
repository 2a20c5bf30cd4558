#pragma once

#include "shell/LabelLook.h"
#include "shell/ShellTypes.h"

class QString;

namespace qv::administration {

// The banner of one kind and text that the administrator's setup and the
// maintenance settings show.
TBannerOptions banner(TBannerKind aKind, const QString& aText);

} // namespace qv::administration
