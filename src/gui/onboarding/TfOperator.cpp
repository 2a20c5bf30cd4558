#include "onboarding/TfOperator.h"

#include "exchange/ExchangeTexts.h"
#include "exchange/LocalDirectory.h"
#include "exchange/OperatorAccount.h"
#include "files/SettingsFile.h"
#include "onboarding/OnboardingControls.h"
#include "onboarding/OnboardingTexts.h"
#include "onboarding/OperatorOnboarding.h"
#include "onboarding/SignIn.h"
#include "onboarding/TDateFields.h"
#include "platform/AccountIdentity.h"
#include "platform/Clock.h"
#include "platform/ShellState.h"
#include "security/OperatorKey.h"
#include "services/AppContext.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/Navigator.h"
#include "shell/Overlay.h"
#include "shell/ShellEvents.h"
#include "shell/TNewSVG.h"
#include "shell/TUEdit.h"
#include "shell/WindowDecor.h"
#include "text/LocaleState.h"
#include "text/LocalizedText.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>

namespace qv {

namespace {

constexpr int kWideWidth = 800, kRowWidth = 394, kLockWidth = 194;
constexpr int kPictureWidth = 480, kPictureHeight = 320;
constexpr int kStep2Height = 372, kStep3Height = 180, kStep4Height = 148;
constexpr int kNext4Top = 84, kSwitchWidth = 46;
constexpr int kNameLength = 50, kLongLength = 255;
// Where the rows of the operator's record come to rest, and how long each takes.
constexpr int kRows2Top[] = {0, 64, 128, 192, 256, 340};
constexpr int kRows2In[] = {600, 900, 1200, 1500, 1800, 2100};
constexpr int kRows2Out[] = {1050, 900, 750, 600, 450, 300};
constexpr int kRows3Top[] = {0, 64, 148};
constexpr int kRows3In[] = {600, 900, 1200};
constexpr int kImageAfterRows = 900; // the emblem back to full as the second step's rows leave
constexpr int kRows3Out[] = {600, 450, 300};

// The background while the window waits for the key file.
const QColor kKeyWaitColor(0x0C, 0x22, 0x37);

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
const QPoint kHintTarget((kWideWidth - kHintSide) / 2, (kPictureHeight - kHintSide) / 2);
const QPoint kPointerOnFile(29, 40);
const QPoint kPointerAway(90, 90);
constexpr int kHintFade = 300, kHintArrive = 600, kHintCarry = 900, kHintLeave = 600;
constexpr int kFadeId = 1;

TFieldGroup field(QWidget* aParent, const QString& aName, int aWidth, int aMaxLength)
{
    TFieldGroup group = makeFieldGroup(aParent, aName, aWidth);
    group.Edit->setMaxLength(aMaxLength);
    return group;
}

// A mask switch in the field's entry row; it starts on.
TToggleSwitch* addMaskSwitch(TUEdit* aEdit, const QString& aName)
{
    QWidget* entry = aEdit->parentWidget();
    auto* view = new TToggleSwitch(entry);
    view->setObjectName(aName);
    view->setField(aEdit);
    view->setFixedWidth(0);
    static_cast<QHBoxLayout*>(entry->layout())->addWidget(view);
    QObject::connect(view, &QAbstractButton::toggled, aEdit, [aEdit](bool aOn) { setMasked(aEdit, aOn); });
    view->setChecked(true);
    setMasked(aEdit, true);
    return view;
}

// Slides each row to its rest from below the block, one after another.
void slideRowsIn(const QList<QWidget*>& aRows, const int* aTops, const int* aDurations, int aBlockHeight,
                 std::function<void()> aFirstArrived)
{
    for (qsizetype i = 0; i < aRows.size(); ++i) {
        aRows.at(i)->move(aRows.at(i)->x(), aBlockHeight + aTops[i]);
        slideTo(aRows.at(i), aTops[i], aDurations[i], i == 0 ? aFirstArrived : std::function<void()>());
    }
}

void slideRowsOut(const QList<QWidget*>& aRows, const int* aTops, const int* aDurations, int aBlockHeight,
                  std::function<void()> aFirstLeft)
{
    for (qsizetype i = 0; i < aRows.size(); ++i)
        slideTo(aRows.at(i), aBlockHeight + aTops[i], aDurations[i],
                i == 0 ? aFirstLeft : std::function<void()>());
}

} // namespace

TfOperator::TfOperator(IFrameHost& aHost, QWidget* aParent) : TFrame(aHost, aParent)
{
    oView = new QWidget(this);
    oView->setObjectName(QStringLiteral("oView"));
    setBackground(oView, toQColor(palette::kAccent));

    // Step 1: the key file.
    oViewLayout1 = new QWidget(oView);
    oViewLayout1->setObjectName(QStringLiteral("oViewLayout1"));
    oViewLayout1->resize(kWideWidth, kPictureHeight + 96);
    oViewLayout1SVGa = new TNewSVG(oViewLayout1);
    oViewLayout1SVGa->setObjectName(QStringLiteral("oViewLayout1SVGa"));
    oViewLayout1SVGa->setSVGText(QString::fromUtf8(kKeyPicture));
    oViewLayout1SVGa->setGeometry((kWideWidth - kPictureWidth) / 2, 0, kPictureWidth, kPictureHeight);
    const std::pair<TNewSVG**, const char*> hints[] = {{&oViewLayout1SVGb, kHintFile},
                                                       {&oViewLayout1SVGc, kHintPointer},
                                                       {&oViewLayout1SVGn, kHintHolding},
                                                       {&oViewLayout1SVGx, kHintDrop}};
    for (const auto& [picture, svg] : hints) {
        *picture = new TNewSVG(oViewLayout1);
        (*picture)->setSVGText(QString::fromUtf8(svg));
        (*picture)->resize(kHintSide, kHintSide);
        (*picture)->setOpacity(0);
        (*picture)->setEnabled(false); // drops and clicks reach the block
    }
    oViewLayout1SVGb->setObjectName(QStringLiteral("oViewLayout1SVGb"));
    oViewLayout1SVGc->setObjectName(QStringLiteral("oViewLayout1SVGc"));
    oViewLayout1SVGn->setObjectName(QStringLiteral("oViewLayout1SVGn"));
    oViewLayout1SVGx->setObjectName(QStringLiteral("oViewLayout1SVGx"));
    oViewLayout1Hint = new QLabel(oViewLayout1);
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
    oViewLayout1Choose = new TFlatButton(oViewLayout1);
    oViewLayout1Choose->setObjectName(QStringLiteral("oViewLayout1Choose"));
    oViewLayout1Choose->setGeometry((kWideWidth - kLockWidth) / 2, kPictureHeight + 52, kLockWidth, 32);

    // Step 2: the operator's own record.
    oViewLayout2 = new QWidget(oView);
    oViewLayout2->setObjectName(QStringLiteral("oViewLayout2"));
    oViewLayout2->resize(kRowWidth, kStep2Height);
    const TFieldGroup first =
        field(oViewLayout2, QStringLiteral("oViewLayout2First"), kRowWidth, kNameLength);
    const TFieldGroup last = field(oViewLayout2, QStringLiteral("oViewLayout2Last"), kRowWidth, kNameLength);
    const TFieldGroup position =
        field(oViewLayout2, QStringLiteral("oViewLayout2Position"), kRowWidth, kLongLength);
    oViewLayout2FirstEntryEdit = first.Edit;
    oViewLayout2FirstHeaderLabel = first.Caption;
    oViewLayout2LastEntryEdit = last.Edit;
    oViewLayout2LastHeaderLabel = last.Caption;
    oViewLayout2PositionEntryEdit = position.Edit;
    oViewLayout2PositionHeaderLabel = position.Caption;
    oViewLayout2Hire = new TDateFields(QStringLiteral("oViewLayout2Hire"), TDateKind::Hire, oViewLayout2);
    oViewLayout2Birth = new TDateFields(QStringLiteral("oViewLayout2Birth"), TDateKind::Birth, oViewLayout2);
    oViewLayout2Next = new TFlatButton(oViewLayout2);
    oViewLayout2Next->setObjectName(QStringLiteral("oViewLayout2Next"));
    oViewLayout2Next->resize(kRowWidth, 32);
    FRows2 = {first.Group, last.Group, position.Group, oViewLayout2Hire, oViewLayout2Birth, oViewLayout2Next};
    for (TDateFields* each : {oViewLayout2Hire, oViewLayout2Birth}) {
        // The date rules read today on the program's clock.
        each->Today = [this]() {
            return QDateTime::fromSecsSinceEpoch(clock().nowLocalSeconds(), Qt::UTC).date();
        };
        connect(each, &TDateFields::changed, this, &TfOperator::step2Changed);
        connect(each, &TDateFields::enterPressed, this, &TfOperator::keyDown2);
    }
    // A full hire date asks for the birth date while the record is not complete.
    connect(oViewLayout2Hire, &TDateFields::filled, this, [this]() {
        if (!oViewLayout2Next->isEnabled())
            oViewLayout2Birth->fieldAt(0)->setFocus();
    });

    // Step 3: the organisation.
    oViewLayout3 = new QWidget(oView);
    oViewLayout3->setObjectName(QStringLiteral("oViewLayout3"));
    oViewLayout3->resize(kWideWidth, kStep3Height);
    const TFieldGroup company =
        field(oViewLayout3, QStringLiteral("oViewLayout3Company"), kWideWidth, kLongLength);
    const TFieldGroup address =
        field(oViewLayout3, QStringLiteral("oViewLayout3Address"), kWideWidth, kLongLength);
    oViewLayout3CompanyEntryEdit = company.Edit;
    oViewLayout3CompanyHeaderLabel = company.Caption;
    oViewLayout3AddressEntryEdit = address.Edit;
    oViewLayout3AddressHeaderLabel = address.Caption;
    oViewLayout3Next = new TFlatButton(oViewLayout3);
    oViewLayout3Next->setObjectName(QStringLiteral("oViewLayout3Next"));
    oViewLayout3Next->resize(kWideWidth, 32);
    FRows3 = {company.Group, address.Group, oViewLayout3Next};

    // Step 4: the lock code.
    oViewLayout4 = new QWidget(oView);
    oViewLayout4->setObjectName(QStringLiteral("oViewLayout4"));
    oViewLayout4->resize(kLockWidth, kStep4Height);
    const TFieldGroup lock =
        field(oViewLayout4, QStringLiteral("oViewLayout4Lock"), kLockWidth, kLockCodeLength);
    oViewLayout4Lock = lock.Group;
    oViewLayout4LockHeader = lock.Header;
    oViewLayout4LockHeaderLabel = lock.Caption;
    oViewLayout4LockEntryEdit = lock.Edit;
    oViewLayout4LockEntrySwitchView =
        addMaskSwitch(oViewLayout4LockEntryEdit, QStringLiteral("oViewLayout4LockEntrySwitchView"));
    oViewLayout4Next = new TFlatButton(oViewLayout4);
    oViewLayout4Next->setObjectName(QStringLiteral("oViewLayout4Next"));
    oViewLayout4Next->setGeometry(0, kNext4Top, kLockWidth, 32);

    for (TUEdit* each :
         {oViewLayout2FirstEntryEdit, oViewLayout2LastEntryEdit, oViewLayout2PositionEntryEdit,
          oViewLayout3CompanyEntryEdit, oViewLayout3AddressEntryEdit, oViewLayout4LockEntryEdit})
        each->installEventFilter(this);
    oViewLayout4LockHeader->installEventFilter(this);

    connect(oViewLayout2FirstEntryEdit, &QLineEdit::textChanged, this,
            [this]() { nameChange(oViewLayout2FirstEntryEdit); });
    connect(oViewLayout2LastEntryEdit, &QLineEdit::textChanged, this,
            [this]() { nameChange(oViewLayout2LastEntryEdit); });
    connect(oViewLayout2PositionEntryEdit, &QLineEdit::textChanged, this,
            [this]() { positionChange(oViewLayout2PositionEntryEdit, true); });
    connect(oViewLayout3CompanyEntryEdit, &QLineEdit::textChanged, this,
            [this]() { positionChange(oViewLayout3CompanyEntryEdit, false); });
    connect(oViewLayout3AddressEntryEdit, &QLineEdit::textChanged, this,
            [this]() { positionChange(oViewLayout3AddressEntryEdit, false); });
    connect(oViewLayout4LockEntryEdit, &QLineEdit::textChanged, this, [this]() {
        oViewLayout4Next->setEnabled(!oViewLayout4LockEntryEdit->text().isEmpty());
        oViewLayout4LockEntryEdit->UpdateTheme();
    });
    connect(oViewLayout1Choose, &QPushButton::clicked, this, &TfOperator::chooseKeyFile);
    connect(oViewLayout2Next, &QPushButton::clicked, this, &TfOperator::oViewLayout2NextClick);
    connect(oViewLayout3Next, &QPushButton::clicked, this, &TfOperator::oViewLayout3NextClick);
    connect(oViewLayout4Next, &QPushButton::clicked, this, &TfOperator::oViewLayout4NextClick);
    connect(&aHost.events(), &TShellEvents::languageChanged, this, &TfOperator::localize);
    connect(&aHost.events(), &TShellEvents::formatsChanged, this, &TfOperator::localize);
    connect(&aHost.events(), &TShellEvents::closeButtonHeld, this, &TfOperator::freezeFrame);
    for (QWidget* each : {oViewLayout1, oViewLayout2, oViewLayout3, oViewLayout4})
        each->hide();
}

void TfOperator::runFrame()
{
    for (QWidget* each : {oViewLayout1, oViewLayout2, oViewLayout3, oViewLayout4})
        each->hide();
    for (TFlatButton* each : {oViewLayout2Next, oViewLayout3Next, oViewLayout4Next})
        each->setEnabled(false);
    localize();
    show();
    addressLoad();
}

void TfOperator::localize()
{
    using namespace onboardingtexts;
    const QString drag = localizeText(kDragKeyFile);
    oViewLayout1SVGa->setToolTip(drag);
    oViewLayout1SVGa->setAccessibleName(drag);
    oViewLayout1Hint->setText(drag);
    oViewLayout1Choose->setText(localizeText(kChooseKeyFile));
    oViewLayout1Choose->setAccessibleName(oViewLayout1Choose->text());
    const std::pair<QLabel*, const QString*> captions[] = {
        {oViewLayout2FirstHeaderLabel, &kFirstName},        {oViewLayout2LastHeaderLabel, &kLastName},
        {oViewLayout2PositionHeaderLabel, &kPosition},      {oViewLayout3CompanyHeaderLabel, &kCompanyName},
        {oViewLayout3AddressHeaderLabel, &kCompanyAddress}, {oViewLayout4LockHeaderLabel, &kLockCode},
    };
    for (const auto& [label, text] : captions)
        label->setText(localizeText(*text));
    oViewLayout2FirstEntryEdit->setAccessibleName(localizeText(kFirstName));
    oViewLayout2LastEntryEdit->setAccessibleName(localizeText(kLastName));
    oViewLayout2PositionEntryEdit->setAccessibleName(localizeText(kPosition));
    oViewLayout3CompanyEntryEdit->setAccessibleName(localizeText(kCompanyName));
    setFieldHint(oViewLayout3CompanyEntryEdit, localizeText(kCompanyNameHint));
    oViewLayout3AddressEntryEdit->setAccessibleName(localizeText(kCompanyAddress));
    setFieldHint(oViewLayout3AddressEntryEdit, localizeText(kCompanyAddressHint));
    oViewLayout4LockEntryEdit->setAccessibleName(localizeText(kLockCode));
    setFieldHint(oViewLayout4LockEntryEdit, localizeText(kCreateLockCode));
    oViewLayout4LockEntrySwitchView->setAccessibleName(localizeText(kShowHide));
    oViewLayout4LockEntrySwitchView->setToolTip(localizeText(kShowHide));
    for (TFlatButton* each : {oViewLayout2Next, oViewLayout3Next, oViewLayout4Next}) {
        each->setText(localizeText(kContinue));
        each->setAccessibleName(each->text());
    }
    // The date fields follow the locale's short-date order, taken anew.
    oViewLayout2Hire->setCaption(kHireDate);
    oViewLayout2Birth->setCaption(kBirthDate);
    const QString order = getDateOrder();
    setProperty("qvDateOrder", order.mid(1));
    oViewLayout2Hire->setOrder(order);
    oViewLayout2Birth->setOrder(order);
    setTabOrder(oViewLayout2PositionEntryEdit, oViewLayout2Hire->fieldAt(0));
    setTabOrder(oViewLayout2Hire->fieldAt(2), oViewLayout2Birth->fieldAt(0));
    setTabOrder(oViewLayout2Birth->fieldAt(2), oViewLayout2Next);
}

void TfOperator::addressLoad()
{
    FStep = 1;
    FAccepting = true;
    setAcceptDrops(true);
    oViewResize();
    oViewLayout1->show();
    oViewLayout1->raise();
    FHintLater.Cancel();
    FHint.start();
    placeHint();
    oViewLayout1SVGa->setOpacity(255);
    oViewLayout1SVGa->show();
    oViewLayout1SVGa->move((kWideWidth - kPictureWidth) / 2, oViewLayout1->height());
    // The hint begins once the picture is in place.
    QPointer<TfOperator> self(this);
    animateBounds(oViewLayout1SVGa, true, oViewLayout1SVGa->x(), 0, kPictureWidth, kPictureHeight, 900, 0,
                  TEase::InInverted, [self]() {
                      if (self)
                          self->animationStep();
                  });
    animateColor(oView, true, kKeyWaitColor, 600);
    oViewLayout1Choose->setFocus();
}

// The hint's pictures back at their start, out of sight.
void TfOperator::placeHint()
{
    for (TNewSVG* each : {oViewLayout1SVGb, oViewLayout1SVGc, oViewLayout1SVGn, oViewLayout1SVGx}) {
        finishAnimations(each);
        each->setOpacity(0);
        each->show();
    }
    oViewLayout1SVGb->move(kHintStart);
    oViewLayout1SVGc->move(kHintStart + kPointerOnFile + kPointerAway);
    oViewLayout1SVGn->move(kHintStart + kPointerOnFile);
    oViewLayout1SVGx->move(kHintTarget);
    oViewLayout1SVGb->raise();
    oViewLayout1SVGx->raise();
    oViewLayout1SVGc->raise();
    oViewLayout1SVGn->raise();
}

void TfOperator::fadePicture(TNewSVG* aPicture, int aOpacity, int aDuration, std::function<void()> aDone)
{
    QPointer<TNewSVG> picture(aPicture);
    animateValue(
        aPicture, false, aPicture->opacity(), aOpacity, aDuration, kFadeId, TEase::InInverted,
        [picture](const QVariant& aValue) {
            if (picture)
                picture->setOpacity(aValue.toInt());
        },
        std::move(aDone));
}

void TfOperator::animationStep()
{
    FHintLater.Cancel();
    const THintStep step = FHint.next();
    const auto slide = [](QWidget* aPicture, const QPoint& aTo, int aDuration, TEase aEase) {
        animateBounds(aPicture, false, aTo.x(), aTo.y(), aPicture->width(), aPicture->height(), aDuration, 0,
                      aEase);
    };
    switch (step) {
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
            finishAnimations(each);
            QPointer<TNewSVG> picture(each);
            slide(each, QPoint(each->x(), oViewLayout1->height()), kHintLeave, TEase::In);
            fadePicture(each, 0, kHintLeave, [picture]() {
                if (picture)
                    picture->hide();
            });
        }
        return;
    }
    }
    QPointer<TfOperator> self(this);
    FHintLater.Execute(TKeyFileHint::delayAfter(step), [self]() {
        if (self)
            self->animationStep();
    });
}

void TfOperator::chooseKeyFile()
{
    if (!FAccepting)
        return;
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, localizeText(onboardingtexts::kChooseKeyFile), QString(),
        QStringLiteral("%1 (*.key *.KEY)").arg(QString::fromLatin1(kOperatorKeyFileName)));
    if (!chosen.isEmpty())
        loadKeyFiles(chosen);
}

void TfOperator::dragEnterEvent(QDragEnterEvent* aEvent)
{
    if (FAccepting && aEvent->mimeData()->hasUrls())
        aEvent->acceptProposedAction();
}

void TfOperator::dropEvent(QDropEvent* aEvent)
{
    if (!FAccepting || !aEvent->mimeData()->hasUrls())
        return;
    QStringList paths;
    for (const QUrl& each : aEvent->mimeData()->urls())
        paths.append(each.isLocalFile() ? each.toLocalFile() : each.toString());
    aEvent->acceptProposedAction();
    loadKeyFiles(paths);
}

void TfOperator::showError(const QString& aText, bool aLimited)
{
    TBannerOptions banner;
    banner.Kind = TBannerKind::Error;
    banner.Text = aText;
    banner.Limited = aLimited;
    host().showBanner(banner);
}

void TfOperator::loadKeyFiles(const QStringList& aPaths)
{
    if (!FAccepting || OITask.running() || host().overlay().isVisible() || aPaths.isEmpty())
        return;
    host().overlay().setVisibility(TOverlayLevel::Dim, 300, true, true);
    TAppContext& context = host().context();
    const TKeyFileResult key = readOperatorKeyFiles(aPaths, context.settings().WebsiteAddress, currentSid());
    if (key.Status == TKeyFileStatus::ReadFailed) {
        host().reloadSelf(false, true);
        return;
    }
    if (key.Status != TKeyFileStatus::Ok) {
        showError(key.message(), true);
        return;
    }
    // The operator code stands for the account from now on.
    FOperatorCode = key.OperatorCode;
    context.settings().AccountCode = key.OperatorCode;
    QPointer<TfOperator> self(this);
    animateColor(oView, true, toQColor(palette::kAccent), 600, 0, TEase::InInverted, [self]() {
        if (self)
            self->loadNext();
    });
}

void TfOperator::loadNext()
{
    if (OITask.running())
        return;
    TAppContext& context = host().context();
    context.shell().OnboardingBusy = true;
    TLocalDirectory local = context.localDirectory();
    const QString sid = currentSid(), code = FOperatorCode;
    QPointer<TfOperator> self(this);
    OITask = TBackgroundTask::run(
        this,
        [local, sid, code](const TStopFlag& aStop) mutable {
            return downloadForOperator(local, sid, code, aStop);
        },
        [self](TOperatorDownload aResult) {
            if (self)
                self->downloadDone(aResult);
        });
}

void TfOperator::downloadDone(const TOperatorDownload& aResult)
{
    TAppContext& context = host().context();
    context.shell().OnboardingBusy = false;
    if (aResult.Reload) {
        host().reloadSelf(true, true);
        return;
    }
    if (!aResult.Ok) {
        // Another key file may be tried.
        context.settings().AccountCode.clear();
        FOperatorCode.clear();
        QPointer<TfOperator> self(this);
        const QString text = aResult.Message;
        animateColor(oView, true, kKeyWaitColor, 600, 0, TEase::InInverted, [self, text]() {
            if (self)
                self->showError(text, true);
        });
        return;
    }
    OFirst = aResult.First;
    FHasOrganisation = aResult.HasOrganisation;
    FAccepting = false;
    setAcceptDrops(false);
    // The overlay stays: the banner of the next step comes over it.
    exitLayout();
}

void TfOperator::exitLayout()
{
    // The hint's next step sees the flag and takes the pictures away.
    FHint.stop();
    QPointer<TfOperator> self(this);
    animateBounds(oViewLayout1, true, oViewLayout1->x(), height(), oViewLayout1->width(),
                  oViewLayout1->height(), 600, 0, TEase::Linear, [self]() {
                      if (self)
                          self->reload2();
                  });
}

void TfOperator::reload2()
{
    FStep = 2;
    oViewLayout1->hide();
    oViewLayout2->show();
    oViewResize();
    for (TUEdit* each :
         {oViewLayout2FirstEntryEdit, oViewLayout2LastEntryEdit, oViewLayout2PositionEntryEdit})
        each->setReadOnly(true);
    oViewLayout2Hire->setReadOnly(true);
    oViewLayout2Birth->setReadOnly(true);
    oViewLayout2FirstEntryEdit->setFocus();
    QPointer<TfOperator> self(this);
    slideRowsIn(FRows2, kRows2Top, kRows2In, kStep2Height, [self]() {
        if (!self)
            return;
        for (TUEdit* each : {self->oViewLayout2FirstEntryEdit, self->oViewLayout2LastEntryEdit,
                             self->oViewLayout2PositionEntryEdit})
            each->setReadOnly(false);
        self->oViewLayout2Hire->setReadOnly(false);
        self->oViewLayout2Birth->setReadOnly(false);
    });
    host().overlay().setRefocus(oViewLayout2FirstEntryEdit);
    TBannerOptions banner;
    banner.Kind = TBannerKind::Warning;
    banner.Text = onboardingtexts::withHideNote(onboardingtexts::kFirstAccount);
    host().showBanner(banner);
}

void TfOperator::nameChange(TUEdit* aEdit)
{
    // A selection is being typed over: the rules wait for the next change.
    if (!aEdit->hasSelectedText()) {
        const TNameEdit cleaned = nameAfterChange(aEdit->text(), aEdit->cursorPosition());
        if (cleaned.Text != aEdit->text()) {
            aEdit->setText(cleaned.Text); // raises the change again
            aEdit->setCursorPosition(cleaned.Caret);
            return;
        }
    }
    aEdit->UpdateTheme();
    step2Changed();
}

void TfOperator::positionChange(TUEdit* aEdit, bool aRemoveSeparator)
{
    const QString cleaned = positionAfterChange(aEdit->text(), aRemoveSeparator);
    if (cleaned != aEdit->text()) {
        const int caret = aEdit->cursorPosition();
        aEdit->setText(cleaned);
        aEdit->setCursorPosition(std::min(caret, int(cleaned.size())));
        return;
    }
    aEdit->UpdateTheme();
    if (aRemoveSeparator)
        step2Changed();
    else
        step3Changed();
}

void TfOperator::step2Changed()
{
    oViewLayout2Next->setEnabled(!oViewLayout2FirstEntryEdit->text().trimmed().isEmpty()
                                 && !oViewLayout2LastEntryEdit->text().trimmed().isEmpty()
                                 && !oViewLayout2PositionEntryEdit->text().trimmed().isEmpty()
                                 && oViewLayout2Hire->full() && oViewLayout2Birth->full());
}

void TfOperator::step3Changed()
{
    oViewLayout3Next->setEnabled(!oViewLayout3CompanyEntryEdit->text().trimmed().isEmpty()
                                 && !oViewLayout3AddressEntryEdit->text().trimmed().isEmpty());
}

void TfOperator::keyDown2()
{
    if (oViewLayout2Next->isEnabled()) {
        oViewLayout2NextClick();
        return;
    }
    for (TUEdit* each :
         {oViewLayout2FirstEntryEdit, oViewLayout2LastEntryEdit, oViewLayout2PositionEntryEdit}) {
        if (each->text().trimmed().isEmpty()) {
            each->setFocus();
            return;
        }
    }
    for (TDateFields* dates : {oViewLayout2Hire, oViewLayout2Birth}) {
        for (int index = 0; index < 3; ++index) {
            TUEdit* each = dates->fieldAt(index);
            if (each->text().size() != each->maxLength()) {
                each->setFocus();
                return;
            }
        }
    }
}

void TfOperator::keyDown3()
{
    if (oViewLayout3Next->isEnabled())
        oViewLayout3NextClick();
    else if (oViewLayout3CompanyEntryEdit->text().trimmed().isEmpty())
        oViewLayout3CompanyEntryEdit->setFocus();
    else
        oViewLayout3AddressEntryEdit->setFocus();
}

void TfOperator::oViewLayout2NextClick()
{
    if (oViewLayout2FirstEntryEdit->isReadOnly() || !oViewLayout2Next->isEnabled())
        return;
    const TDatesCheck check = checkHireAndBirth(oViewLayout2Hire->triple(), oViewLayout2Birth->triple());
    if (check != TDatesCheck::Ok) {
        oViewLayout2Next->setEnabled(false);
        host().overlay().setVisibility(TOverlayLevel::Dim, 300, false, false);
        showError(check == TDatesCheck::HireNotLater ? onboardingtexts::kHireNotLater
                                                     : onboardingtexts::kDatesTooClose,
                  false);
        return;
    }
    host().context().shell().OnboardingBusy = true;
    for (TUEdit* each :
         {oViewLayout2FirstEntryEdit, oViewLayout2LastEntryEdit, oViewLayout2PositionEntryEdit})
        each->setText(each == oViewLayout2PositionEntryEdit ? positionOnExit(each->text())
                                                            : nameOnExit(each->text()));
    for (TUEdit* each :
         {oViewLayout2FirstEntryEdit, oViewLayout2LastEntryEdit, oViewLayout2PositionEntryEdit})
        each->setReadOnly(true);
    oViewLayout2Hire->setReadOnly(true);
    oViewLayout2Birth->setReadOnly(true);
    // The rows leave the emblem's dots they dimmed.
    host().decor().setImageAlpha(255, kImageAfterRows);
    QPointer<TfOperator> self(this);
    slideRowsOut(FRows2, kRows2Top, kRows2Out, kStep2Height, [self]() {
        if (!self)
            return;
        if (self->FHasOrganisation)
            self->reload4();
        else
            self->reload3();
    });
}

void TfOperator::reload3()
{
    FStep = 3;
    host().context().shell().OnboardingBusy = false;
    oViewLayout2->hide();
    oViewResize();
    oViewLayout3->show();
    oViewLayout3CompanyEntryEdit->setReadOnly(true);
    oViewLayout3AddressEntryEdit->setReadOnly(true);
    oViewLayout3CompanyEntryEdit->setFocus();
    QPointer<TfOperator> self(this);
    slideRowsIn(FRows3, kRows3Top, kRows3In, kStep3Height, [self]() {
        if (!self)
            return;
        self->oViewLayout3CompanyEntryEdit->setReadOnly(false);
        self->oViewLayout3AddressEntryEdit->setReadOnly(false);
    });
    host().overlay().setVisibility(TOverlayLevel::Dim, 300, false, false);
    TBannerOptions banner;
    banner.Text = onboardingtexts::kOrganisationProfile;
    host().showBanner(banner);
}

void TfOperator::oViewLayout3NextClick()
{
    if (oViewLayout3CompanyEntryEdit->isReadOnly() || !oViewLayout3Next->isEnabled())
        return;
    host().context().shell().OnboardingBusy = true;
    for (TUEdit* each : {oViewLayout3CompanyEntryEdit, oViewLayout3AddressEntryEdit}) {
        each->setText(positionOnExit(each->text()));
        each->setReadOnly(true);
    }
    QPointer<TfOperator> self(this);
    slideRowsOut(FRows3, kRows3Top, kRows3Out, kStep3Height, [self]() {
        if (self)
            self->reload4();
    });
}

void TfOperator::reload4()
{
    FStep = 4;
    host().context().shell().OnboardingBusy = false;
    oViewLayout2->hide();
    oViewLayout3->hide();
    oViewResize();
    oViewLayout4Lock->move(0, kStep4Height);
    oViewLayout4Next->move(0, kStep4Height + kNext4Top);
    oViewLayout4->show();
    oViewLayout4LockEntrySwitchView->setChecked(true);
    TUEdit* lock = oViewLayout4LockEntryEdit;
    lock->setReadOnly(true);
    lock->setFocus();
    slideTo(oViewLayout4Lock, 0, 600);
    QPointer<TfOperator> self(this);
    slideTo(oViewLayout4Next, kNext4Top, 900, [self]() {
        if (self)
            self->oViewLayout4LockEntryEdit->setReadOnly(false);
    });
    host().overlay().setVisibility(TOverlayLevel::Dim, 300, false, false);
    TBannerOptions banner;
    banner.Text = onboardingtexts::kCreateSecureCode;
    host().showBanner(banner);
}

void TfOperator::oViewLayout4NextClick()
{
    TUEdit* lock = oViewLayout4LockEntryEdit;
    if (lock->isReadOnly() || !oViewLayout4Next->isEnabled())
        return;
    lock->setReadOnly(true);
    host().overlay().setRefocus(nullptr);
    QPointer<TfOperator> self(this);
    slideTo(oViewLayout4Next, kStep4Height + kNext4Top, 300);
    slideTo(oViewLayout4Lock, kStep4Height, 450, [self]() {
        if (!self)
            return;
        self->oViewLayout4->hide();
        // The catalogue takes over; its first load has this frame store the
        // account, then frees it and the wizard.
        Q_EMIT self->host().navigation().firstRunDone();
    });
}

bool TfOperator::lockCodeMatches(const QString& aCode) const
{
    return !aCode.isEmpty() && aCode == oViewLayout4LockEntryEdit->text();
}

bool TfOperator::updateBase()
{
    TAppContext& context = host().context();
    TLocalDirectory local = context.localDirectory();
    if (!local.databaseExists()) {
        host().overlay().setVisibility(TOverlayLevel::Dim, 300, false, false);
        showError(texts::fileNotFound(), false);
        return false;
    }
    TOperatorProfile profile;
    profile.FirstName = oViewLayout2FirstEntryEdit->text().trimmed();
    profile.LastName = oViewLayout2LastEntryEdit->text().trimmed();
    profile.Position = oViewLayout2PositionEntryEdit->text().trimmed();
    profile.HireDate = oViewLayout2Hire->triple().text();
    profile.BirthDate = oViewLayout2Birth->triple().text();
    profile.CompanyName = oViewLayout3CompanyEntryEdit->text().trimmed();
    profile.CompanyAddress = oViewLayout3AddressEntryEdit->text().trimmed();
    const TUpdateBaseResult stored = qv::updateBase(local, profile, OFirst);
    if (!stored.Ok) {
        showError(stored.Message, false);
        return false;
    }
    // The operator's new password is the held password from now on.
    context.settings().Password = stored.Password;
    return true;
}

void TfOperator::freezeFrame(bool aState)
{
    if (!aState) {
        FFrozen.thaw();
        return;
    }
    QList<TUEdit*> shown;
    if (oViewLayout2->isVisible())
        shown.append(oViewLayout2FirstEntryEdit);
    if (oViewLayout3->isVisible())
        shown.append(oViewLayout3CompanyEntryEdit);
    if (oViewLayout4->isVisible())
        shown.append(oViewLayout4LockEntryEdit);
    FFrozen.freeze(shown);
}

void TfOperator::oViewResize()
{
    oView->setGeometry(rect());
    const int view = height();
    // The key-file block stands from half of what the picture leaves to the bottom.
    const int top1 = std::max(0, (view - kPictureHeight) / 2);
    oViewLayout1->setGeometry((width() - kWideWidth) / 2, top1, kWideWidth,
                              std::max(view - top1, kPictureHeight));
    oViewLayout2->move((width() - kRowWidth) / 2, view - kStep2Height);
    oViewLayout3->move((width() - kWideWidth) / 2, view - kStep3Height);
    oViewLayout4->move((width() - kLockWidth) / 2, view - kStep4Height);
    // The first account's panel lies over the emblem: the dots under it stay faint.
    host().decor().setEmblemDimPanel(oViewLayout2->isVisible() ? oViewLayout2 : nullptr);
}

void TfOperator::resizeEvent(QResizeEvent* aEvent)
{
    TFrame::resizeEvent(aEvent);
    if (!isAnimating(oViewLayout1))
        oViewResize();
}

bool TfOperator::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::Resize && aWatched == oViewLayout4LockHeader) {
        // The mask switch shows only while its caption is not lying over the field.
        const bool collapsed = oViewLayout4LockHeader->height() >= 32;
        oViewLayout4LockEntrySwitchView->setFixedWidth(collapsed ? 0 : kSwitchWidth);
        oViewLayout4LockEntrySwitchView->setFocusPolicy(collapsed ? Qt::NoFocus : Qt::StrongFocus);
        return TFrame::eventFilter(aWatched, aEvent);
    }
    if (aEvent->type() == QEvent::FocusOut) {
        // Leaving a field tidies its text.
        auto* edit = qobject_cast<TUEdit*>(aWatched);
        if (edit && !edit->isReadOnly()) {
            if (edit == oViewLayout2FirstEntryEdit || edit == oViewLayout2LastEntryEdit) {
                const QString tidy = nameOnExit(edit->text());
                if (tidy != edit->text())
                    edit->setText(tidy);
            } else if (edit == oViewLayout2PositionEntryEdit || edit == oViewLayout3CompanyEntryEdit
                       || edit == oViewLayout3AddressEntryEdit) {
                const QString tidy = positionOnExit(edit->text());
                if (tidy != edit->text())
                    edit->setText(tidy);
            }
        }
        return TFrame::eventFilter(aWatched, aEvent);
    }
    if (aEvent->type() != QEvent::KeyPress)
        return TFrame::eventFilter(aWatched, aEvent);
    auto* key = static_cast<QKeyEvent*>(aEvent);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    const bool name = aWatched == oViewLayout2FirstEntryEdit || aWatched == oViewLayout2LastEntryEdit;
    if (name || aWatched == oViewLayout2PositionEntryEdit) {
        if (enter) {
            keyDown2();
            return true;
        }
        if (escape && !name)
            return true;
        if (name && !key->text().isEmpty() && !key->matches(QKeySequence::Paste)) {
            const QChar typed = key->text().at(0);
            if (typed.isPrint() && !nameKeyAccepted(typed, key->modifiers().testFlag(Qt::ControlModifier)))
                return true;
        }
    } else if (aWatched == oViewLayout3CompanyEntryEdit || aWatched == oViewLayout3AddressEntryEdit) {
        if (enter)
            keyDown3();
        if (enter || escape)
            return true;
    } else if (aWatched == oViewLayout4LockEntryEdit) {
        if (enter && oViewLayout4Next->isEnabled())
            oViewLayout4NextClick();
        if (enter || escape)
            return true;
    }
    return TFrame::eventFilter(aWatched, aEvent);
}

} // namespace qv
