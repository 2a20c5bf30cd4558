/*
 * Places a step's block at the bottom of the view and moves its rows between two positions: their
 * resting tops, and the same tops shifted down by the block's height. Both slides hang their one
 * callback on row 0, so an empty row list reports nothing back. The arrays of tops and durations
 * must hold an entry for each row.
 */
#include "onboarding/OperatorStep.h"

#include "shell/IFrameHost.h"
#include "shell/Overlay.h"
#include "shell/TUEdit.h"

#include <QPointer>

namespace qv {

TOperatorStep::TOperatorStep(IFrameHost& aHost, const QString& aName, const QSize& aSize, QWidget* aParent)
    : QWidget(aParent), FHost(aHost)
{
    setObjectName(aName);
    resize(aSize);
}

void TOperatorStep::place(const QSize& aView)
{
    move((aView.width() - width()) / 2, aView.height() - height());
}

TFieldGroup TOperatorStep::field(const QString& aName, int aWidth, int aMaxLength)
{
    TFieldGroup group = makeFieldGroup(this, aName, aWidth);
    group.Edit->setMaxLength(aMaxLength);
    return group;
}

void TOperatorStep::slideRowsIn(const QList<QWidget*>& aRows, const int* aTops, const int* aDurations,
                                std::function<void()> aFirstIn)
{
    for (qsizetype i = 0; i < aRows.size(); ++i) {
        // With a block height of 300 and a top of 40 the row starts at 340, below the block's
        // edge, where the block clips it.
        aRows.at(i)->move(aRows.at(i)->x(), height() + aTops[i]);
        slideTo(aRows.at(i), aTops[i], aDurations[i], i == 0 ? aFirstIn : std::function<void()>());
    }
}

void TOperatorStep::slideRowsOut(const QList<QWidget*>& aRows, const int* aTops, const int* aDurations)
{
    // The slide may outlive the step, so the callback checks this guarded pointer before it emits.
    QPointer<TOperatorStep> self(this);
    const std::function<void()> left = [self]() {
        if (self)
            Q_EMIT self->finished();
    };
    for (qsizetype i = 0; i < aRows.size(); ++i)
        slideTo(aRows.at(i), height() + aTops[i], aDurations[i], i == 0 ? left : std::function<void()>());
}

void TOperatorStep::askOverDimmedView(const QString& aText) const
{
    FHost.overlay().setVisibility(TOverlayLevel::Dim, 300, false, false);
    TBannerOptions banner;
    banner.Text = aText;
    FHost.showBanner(banner);
}

void showOperatorError(IFrameHost& aHost, const QString& aText, bool aLimited)
{
    TBannerOptions banner;
    banner.Kind = TBannerKind::Error;
    banner.Text = aText;
    banner.Limited = aLimited;
    aHost.showBanner(banner);
}

} // namespace qv
