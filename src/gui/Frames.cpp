/*
 * Links each frame kind to a factory for its class, so the registry can make a frame without
 * knowing the class. Registering makes no frame; one is created when its factory is called.
 */
#include "Frames.h"

#include "administration/TfAdministrator.h"
#include "administration/TfHandling.h"
#include "catalogue/TfCatalog.h"
#include "onboarding/TfEmployee.h"
#include "onboarding/TfLicense.h"
#include "onboarding/TfOperator.h"
#include "onboarding/TfUser.h"
#include "onboarding/TfWizard.h"
#include "settings/TfRegulator.h"
#include "shell/FrameRegistry.h"

namespace qv {

namespace {

// The lambda captures nothing: the class is fixed by the template argument. It needs a constructor
// taking the host and the parent widget.
template <typename Frame>
void add(TFrameKind aKind)
{
    registerFrame(aKind, [](IFrameHost& aHost, QWidget* aParent) -> TFrame* { return new Frame(aHost, aParent); });
}

} // namespace

void registerFrames()
{
    add<TfWizard>(TFrameKind::Wizard);
    add<TfLicense>(TFrameKind::License);
    add<TfAdministrator>(TFrameKind::Administrator);
    add<TfOperator>(TFrameKind::Operator);
    add<TfUser>(TFrameKind::User);
    add<TfHandling>(TFrameKind::Handling);
    add<TfCatalog>(TFrameKind::Catalog);
    add<TfEmployee>(TFrameKind::Employee);
    add<TfRegulator>(TFrameKind::Regulator);
}

} // namespace qv
