/*
 * Fills in a banner's kind and text, leaving its other options as they start.
 */
#include "administration/AdministrationLook.h"

namespace qv::administration {

TBannerOptions banner(TBannerKind aKind, const QString& aText)
{
    TBannerOptions options;
    options.Kind = aKind;
    options.Text = aText;
    return options;
}

} // namespace qv::administration
