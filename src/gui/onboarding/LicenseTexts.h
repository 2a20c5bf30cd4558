#pragma once

#include <QString>

namespace qv {

enum class TChosenRole;

// The user agreement shown before the first run, and the notice of each role
// shown before its frame: localized strings in the markup of the program's
// labels, with the vendor website, the source repository and the support
// address filled in.
QString agreementText();
QString noticeText(TChosenRole aRole);

} // namespace qv
