/*
 * Shows a picture onto which a key file is to be dropped, a looping hint that acts out the drop,
 * and a button that opens a file dialog. enter() opens the step for files and slides the picture
 * up; the end of that slide starts animationStep(), which asks FHint for the next step, plays it
 * and schedules itself again through FHintLater. leave() merely stops FHint and slides the block
 * away, so the pending call is what clears the pictures. Chosen paths go out through chosen(), and
 * left() tells that the block is gone.
 */
#include "onboarding/OperatorKeyStep.h"

#include "onboarding/OnboardingControls.h"
#include "onboarding/OnboardingTexts.h"
#include "security/OperatorKey.h"
#include "shell/Animations.h"
#include "shell/TNewSVG.h"
#include "text/LocalizedText.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>

namespace qv {

namespace {

constexpr int kWideWidth = 800, kChooseWidth = 194;
constexpr int kPictureWidth = 480, kPictureHeight = 320;

// The key-file picture: a sheet with a key, and the arrow of a drop onto it.
const char* const kKeyPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 480 320">
<rect x="150" y="40" width="180" height="240" rx="14" fill="none" stroke="#379BFF" stroke-width="8" stroke-dasharray="22 14"/>
<path d="M205 70h62l33 33v127h-95z" fill="#1C4E80" stroke="#FFFFFF" stroke-width="6" stroke-linejoin="round"/>
<path d="M267 70v33h33" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linejoin="round"/>
<circle cx="238" cy="150" r="18" fill="none" stroke="#FFFFFF" stroke-width="8"/>
<path d="M238 168v44M238 196h16M238 210h12" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round"/>
<path d="M60 160h60M100 140l20 20-20 20" fill="none" stroke="#379BFF" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>
</svg>)";

// The hint's pictures, 128 × 128: the key file, the pointer, the pointer
// holding the file, and the mark of the drop.
constexpr int kHintSide = 128;
const char* const kHintFile = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<path d="M34 14h44l26 26v74H34z" fill="#FFFFFF"/>
<path d="M78 14v26h26z" fill="#C8DCF0"/>
<circle cx="62" cy="62" r="11" fill="none" stroke="#1C4E80" stroke-width="6"/>
<path d="M62 73v25M62 88h9M62 96h7" fill="none" stroke="#1C4E80" stroke-width="6" stroke-linecap="round"/>
</svg>)";
const char* const kHintPointer = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<path d="M40 24v68l16-14 12 27 11-5-12-26h22z" fill="#FFFFFF" stroke="#0C2237" stroke-width="4" stroke-linejoin="round"/>
</svg>)";
const char* const kHintHolding = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<circle cx="40" cy="24" r="15" fill="none" stroke="#379BFF" stroke-width="5"/>
<path d="M40 24v68l16-14 12 27 11-5-12-26h22z" fill="#FFFFFF" stroke="#0C2237" stroke-width="4" stroke-linejoin="round"/>
</svg>)";
const char* const kHintDrop = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<circle cx="64" cy="64" r="28" fill="#379BFF" stroke="#FFFFFF" stroke-width="4"/>
<path d="M64 50v28M50 64h28" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round"/>
</svg>)";
// Where the file starts, left of the picture, and where it is dropped, on
// the picture's middle; the pointer's tip rests on the file.
const QPoint kHintStart(24, 96);
// With a width of 800 and a side of 128 this is (336, 96). The file's middle then falls on (400,
// 160), the middle of the 480 × 320 picture, which starts at x = 160.
const QPoint kHintTarget((kWideWidth - kHintSide) / 2, (kPictureHeight - kHintSide) / 2);
// An offset from the file's corner to the pointer's corner. The pointer's tip is drawn at (40, 24)
// in its own picture, so it touches the file at (69, 64), by the ring of the key.
const QPoint kPointerOnFile(29, 40);
// A further offset, down and to the right, from which the pointer comes: 24 + 29 + 90 = 143 across
// and 96 + 40 + 90 = 226 down.
const QPoint kPointerAway(90, 90);
// The pointer's fade is half as long as its way to the file, so it is fully visible before it
// arrives.
constexpr int kHintFade = 300, kHintArrive = 600, kHintCarry = 900, kHintLeave = 600;
constexpr int kFadeId = 1;

} // namespace

TOperatorKeyStep::TOperatorKeyStep(QWidget* aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("oViewLayout1"));
    // The 96 below the picture hold the hint text, from 320 to 360, and the button, from 372 to
    // 404.
    resize(kWideWidth, kPictureHeight + 96);
    oViewLayout1SVGa = new TNewSVG(this);
    oViewLayout1SVGa->setObjectName(QStringLiteral("oViewLayout1SVGa"));
    oViewLayout1SVGa->setSVGText(QString::fromUtf8(kKeyPicture));
    oViewLayout1SVGa->setGeometry((kWideWidth - kPictureWidth) / 2, 0, kPictureWidth, kPictureHeight);
    // The table holds the addresses of the members, so that the loop can both create a picture and
    // store it in its member.
    const std::pair<TNewSVG**, const char*> hints[] = {{&oViewLayout1SVGb, kHintFile},
                                                       {&oViewLayout1SVGc, kHintPointer},
                                                       {&oViewLayout1SVGn, kHintHolding},
                                                       {&oViewLayout1SVGx, kHintDrop}};
    for (const auto& [picture, svg] : hints) {
        *picture = new TNewSVG(this);
        (*picture)->setSVGText(QString::fromUtf8(svg));
        (*picture)->resize(kHintSide, kHintSide);
        (*picture)->setOpacity(0);
        (*picture)->setEnabled(false); // drops and clicks reach the block
    }
    oViewLayout1SVGb->setObjectName(QStringLiteral("oViewLayout1SVGb"));
    oViewLayout1SVGc->setObjectName(QStringLiteral("oViewLayout1SVGc"));
    oViewLayout1SVGn->setObjectName(QStringLiteral("oViewLayout1SVGn"));
    oViewLayout1SVGx->setObjectName(QStringLiteral("oViewLayout1SVGx"));
    oViewLayout1Hint = new QLabel(this);
    oViewLayout1Hint->setObjectName(QStringLiteral("oViewLayout1Hint"));
    oViewLayout1Hint->setAlignment(Qt::AlignCenter);
    oViewLayout1Hint->setWordWrap(true);
    QPalette white = oViewLayout1Hint->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    oViewLayout1Hint->setPalette(white);
    QFont hintFont = oViewLayout1Hint->font();
    hintFont.setPointSize(11);
    oViewLayout1Hint->setFont(hintFont);
    oViewLayout1Hint->setGeometry(0, kPictureHeight, kWideWidth, 40);
    // The file dialog: the same key file for those who do not drag.
    oViewLayout1Choose = new TFlatButton(this);
    oViewLayout1Choose->setObjectName(QStringLiteral("oViewLayout1Choose"));
    oViewLayout1Choose->setGeometry((kWideWidth - kChooseWidth) / 2, kPictureHeight + 52, kChooseWidth, 32);
    connect(oViewLayout1Choose, &QPushButton::clicked, this, &TOperatorKeyStep::choose);
}

void TOperatorKeyStep::localize()
{
    using namespace onboardingtexts;
    const QString drag = localizeText(kDragKeyFile);
    oViewLayout1SVGa->setToolTip(drag);
    oViewLayout1SVGa->setAccessibleName(drag);
    oViewLayout1Hint->setText(drag);
    oViewLayout1Choose->setText(localizeText(kChooseKeyFile));
    oViewLayout1Choose->setAccessibleName(oViewLayout1Choose->text());
}

void TOperatorKeyStep::place(const QSize& aView)
{
    // The picture is centred in the height and the block runs on to the view's bottom: a view 1000
    // × 720 gives x = 100, top = 200 and a height of 520. In a view lower than the picture the top
    // stays at 0 and the height at 320.
    const int top = std::max(0, (aView.height() - kPictureHeight) / 2);
    setGeometry((aView.width() - kWideWidth) / 2, top, kWideWidth,
                std::max(aView.height() - top, kPictureHeight));
}

void TOperatorKeyStep::enter()
{
    FAccepting = true;
    show();
    raise();
    // A step still pending from an earlier round would otherwise run into the new one before the
    // picture is in place.
    FHintLater.Cancel();
    FHint.start();
    placeHint();
    // The Leave step fades this picture to 0 and hides it, so a second entry has to undo both.
    oViewLayout1SVGa->setOpacity(255);
    oViewLayout1SVGa->show();
    // Starting at the block's own height puts the picture just below its lower edge, where the
    // block clips it.
    oViewLayout1SVGa->move((kWideWidth - kPictureWidth) / 2, height());
    // The hint begins once the picture is in place.
    QPointer<TOperatorKeyStep> self(this);
    animateBounds(oViewLayout1SVGa, true, oViewLayout1SVGa->x(), 0, kPictureWidth, kPictureHeight, 900, 0,
                  TEase::InInverted, [self]() {
                      if (self)
                          self->animationStep();
                  });
    oViewLayout1Choose->setFocus();
}

void TOperatorKeyStep::leave()
{
    // The hint's next step sees the flag and takes the pictures away.
    FHint.stop();
    FAccepting = false;
    // FHintLater is left to run here: cancelling it would leave nobody to play the Leave step. The
    // block needs a parent, whose height is where the slide ends.
    QPointer<TOperatorKeyStep> self(this);
    animateBounds(this, true, x(), parentWidget()->height(), width(), height(), 600, 0, TEase::Linear,
                  [self]() {
                      if (self)
                          Q_EMIT self->left();
                  });
}

void TOperatorKeyStep::choose()
{
    if (!FAccepting)
        return;
    // The dialog allows several files and the list is passed on whole, so the receiver has to cope
    // with more than one path. A cancelled dialog gives an empty list and raises nothing.
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, localizeText(onboardingtexts::kChooseKeyFile), QString(),
        QStringLiteral("%1 (*.key *.KEY)").arg(QString::fromLatin1(kOperatorKeyFileName)));
    if (!paths.isEmpty())
        Q_EMIT chosen(paths);
}

// The hint's pictures back at their start, out of sight.
void TOperatorKeyStep::placeHint()
{
    // Running animations are finished before the values are reset, as they could otherwise write
    // over them. show() is needed because the Leave step hides these pictures.
    for (TNewSVG* each : {oViewLayout1SVGb, oViewLayout1SVGc, oViewLayout1SVGn, oViewLayout1SVGx}) {
        finishAnimations(each);
        each->setOpacity(0);
        each->show();
    }
    oViewLayout1SVGb->move(kHintStart);
    oViewLayout1SVGc->move(kHintStart + kPointerOnFile + kPointerAway);
    oViewLayout1SVGn->move(kHintStart + kPointerOnFile);
    oViewLayout1SVGx->move(kHintTarget);
    // The order of the calls is the stacking, lowest first: file, drop mark, pointer, holding
    // pointer. All four end up above the large picture.
    oViewLayout1SVGb->raise();
    oViewLayout1SVGx->raise();
    oViewLayout1SVGc->raise();
    oViewLayout1SVGn->raise();
}

void TOperatorKeyStep::fadePicture(TNewSVG* aPicture, int aOpacity, int aDuration,
                                   std::function<void()> aDone)
{
    // The fade starts from the present opacity, so one that begins halfway does not jump. The
    // picture is guarded because the animation calls back later.
    QPointer<TNewSVG> picture(aPicture);
    animateValue(
        aPicture, false, aPicture->opacity(), aOpacity, aDuration, kFadeId, TEase::InInverted,
        [picture](const QVariant& aValue) {
            if (picture)
                picture->setOpacity(aValue.toInt());
        },
        std::move(aDone));
}

void TOperatorKeyStep::animationStep()
{
    // The method is public and also called by the picture's slide, so a step still scheduled is
    // dropped first; otherwise two chains would run side by side.
    FHintLater.Cancel();
    const THintStep step = FHint.next();
    const auto slide = [](QWidget* aPicture, const QPoint& aTo, int aDuration, TEase aEase) {
        animateBounds(aPicture, false, aTo.x(), aTo.y(), aPicture->width(), aPicture->height(), aDuration, 0,
                      aEase);
    };
    switch (step) {
    // Nothing is scheduled on this path, so the chain ends until enter() starts it anew.
    case THintStep::None: return;
    case THintStep::Show:
        // The file appears left of the picture and the pointer comes onto it.
        placeHint();
        fadePicture(oViewLayout1SVGb, 255, kHintFade);
        fadePicture(oViewLayout1SVGc, 255, kHintFade);
        slide(oViewLayout1SVGc, kHintStart + kPointerOnFile, kHintArrive, TEase::InInverted);
        break;
    case THintStep::Grab:
        // The pointer takes hold of the file.
        finishAnimations(oViewLayout1SVGc);
        oViewLayout1SVGc->setOpacity(0);
        oViewLayout1SVGn->setOpacity(255);
        break;
    case THintStep::Carry:
        // File and pointer both travel 312 to the right and 0 down, with the same duration and
        // ease, which keeps the pointer on the file all the way.
        slide(oViewLayout1SVGb, kHintTarget, kHintCarry, TEase::InOut);
        slide(oViewLayout1SVGn, kHintTarget + kPointerOnFile, kHintCarry, TEase::InOut);
        break;
    case THintStep::Drop:
        // Let go on the picture: the file goes in, the mark shows, and the
        // mark fades before the loop begins again.
        fadePicture(oViewLayout1SVGb, 0, kHintFade);
        fadePicture(oViewLayout1SVGn, 0, kHintFade);
        fadePicture(oViewLayout1SVGx, 255, kHintFade);
        break;
    case THintStep::Leave: {
        // Every picture slides down out of sight and fades; then it is hidden.
        FHintLater.Cancel();
        for (TNewSVG* each :
             {oViewLayout1SVGa, oViewLayout1SVGb, oViewLayout1SVGc, oViewLayout1SVGn, oViewLayout1SVGx}) {
            // Leaving can cut into any step, so whatever still moves a picture is ended before its
            // last slide and fade begin.
            finishAnimations(each);
            QPointer<TNewSVG> picture(each);
            slide(each, QPoint(each->x(), height()), kHintLeave, TEase::In);
            fadePicture(each, 0, kHintLeave, [picture]() {
                if (picture)
                    picture->hide();
            });
        }
        // Returning here skips the scheduling below, which ends the loop.
        return;
    }
    }
    QPointer<TOperatorKeyStep> self(this);
    // The pause depends on the step just played, so it has to leave time for that step's own
    // animations.
    FHintLater.Execute(TKeyFileHint::delayAfter(step), [self]() {
        if (self)
            self->animationStep();
    });
}

} // namespace qv
