#include "shell/TfMessage.h"

#include "platform/CancelableTask.h"
#include "platform/Colors.h"
#include "shell/Animations.h"
#include "shell/ColorConvert.h"
#include "shell/TNewLabel.h"
#include "shell/TfQuorvista.h"
#include "shell/TfShutter.h"
#include "text/DiagnosticHeader.h"
#include "text/LocalizedText.h"
#include "text/Markup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace qv {

namespace {

constexpr int kWidth = 800;
constexpr int kSlide = 300;

QString& suggestedSheetName()
{
    static QString name;
    return name;
}

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

} // namespace

TfMessage::TfMessage(TfQuorvista* aMain) : QWidget(aMain), FMain(aMain)
{
    setObjectName(QStringLiteral("fMessage"));
    setFocusPolicy(Qt::StrongFocus);
    QFont bannerFont(QStringLiteral("Segoe UI"));
    bannerFont.setPixelSize(16);
    setFont(bannerFont);
    resize(kWidth, 48);
    mViewMessage = new TNewLabel(this);
    mViewMessage->setObjectName(QStringLiteral("mViewMessage"));
    hide();
}

void TfMessage::runFrame()
{
    mViewMessage->setEnabled(false);
    mViewMessage->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the banner
    mViewMessage->setWordWrap(true);
}

QString TfMessage::titleOf(int aType)
{
    switch (aType) {
    case 1: return QStringLiteral("%en[Error]en%%kk[Қате]kk%%ru[Ошибка]ru%%uk[Помилка]uk%");
    case 2:
    case 7:
        return QStringLiteral("%en[Attention]en%%kk[Назар аударыңыз]kk%%ru[Внимание]ru%%uk[Увага]uk%");
    case 3: return QStringLiteral("%en[Done]en%%kk[Дайын]kk%%ru[Готово]ru%%uk[Готово]uk%");
    case 4: return QStringLiteral("%en[Base]en%%kk[База]kk%%ru[База]ru%%uk[База]uk%");
    case 5:
        return QStringLiteral("%en[Employee]en%%kk[Қызметкер]kk%%ru[Сотрудник]ru%%uk[Співробітник]uk%");
    case 6: return QStringLiteral("%en[Today]en%%kk[Бүгін]kk%%ru[Сегодня]ru%%uk[Сьогодні]uk%");
    case 8: return QStringLiteral("Quorvista");
    default: return {};
    }
}

QString TfMessage::composeLabel(int aType, const QString& aText)
{
    const QString title = displayText(titleOf(aType));
    if (title.isEmpty())
        return trimBlanks(kCrLf2 + aText);
    const TColor color = aType == 1 ? palette::kRed : aType == 3 ? palette::kGreen : palette::kAccent;
    return QStringLiteral("<c=") + colorLiteral(color) + QStringLiteral("><s=21><b>") + title +
           QStringLiteral("</b></s></c>") + kCrLf2 + aText;
}

QMargins TfMessage::paddingOf(int aType, int aTopPadding)
{
    if (aType == 0)
        return {30, 25, 30, aTopPadding + 20};
    if (aType >= 1 && aType <= 3)
        return {28, 19, 28, aTopPadding + 20};
    return {28, 19, 28, aTopPadding + 15};
}

void TfMessage::setSuggestedSheetName(const QString& aName)
{
    suggestedSheetName() = aName;
}

QString TfMessage::labelText() const
{
    return mViewMessage->text();
}

int TfMessage::bannerHeight() const
{
    const QMargins padding = paddingOf(FType, FMain->topPadding());
    return mViewMessage->getHeight(mViewMessage->text(), width() - padding.left() - padding.right()) +
           padding.top() + TNewLabel::getTotal(font(), true) + padding.bottom();
}

void TfMessage::relayout()
{
    const QMargins padding = paddingOf(FType, FMain->topPadding());
    const int height = bannerHeight();
    const int top = isVisible() ? FMain->height() - height : FMain->height();
    setGeometry((FMain->width() - kWidth) / 2, top, kWidth, height);
    mViewMessage->setGeometry(padding.left(), padding.top(), kWidth - padding.left() - padding.right(),
                              height - padding.top() - padding.bottom());
}

void TfMessage::setVisibility(int aType, int aRestart, const QString& aText, bool aVisible,
                              bool aLimited)
{
    QPointer<TfMessage> self(this);
    if (!aVisible) {
        if (FHiding)
            return;
        FHiding = true;
        cancelDoLater();
        animateBounds(this, true, x(), FMain->height(), width(), height(), kSlide, 0,
                      TEase::InInverted, [self]() {
                          if (self)
                              self->afterHidden();
                      });
        return;
    }
    FHiding = false;
    FType = aType;
    FShown = aText;
    FLimited = aLimited;
    FRestart = aRestart;

    const bool dark = FMain->bannerDark();
    FBack = dark ? toQColor(palette::kDarkBackground) : QColor(Qt::white);
    mViewMessage->setTextColor(dark ? Qt::white : Qt::black);
    FMain->setBusy(false, false);
    mViewMessage->setText(composeLabel(aType, aText));

    finishAnimations(this);
    relayout();
    move(x(), FMain->height());
    show();
    raise();
    animateBounds(this, false, x(), FMain->height() - height(), width(), height(), kSlide);
    if (!FMain->sidePanelVisible())
        setFocus();
    if (aLimited) {
        doLater(FMain->regulatorVisible() ? 3000 : 6000, [self]() {
            if (self && self->isVisible() && !self->FMain->shutter()->activityRunning())
                self->dismiss();
        });
    }
}

void TfMessage::afterHidden()
{
    FHiding = false;
    if (FRestart == 1) {
        FMain->close();
        return;
    }
    if (FRestart == 2) {
        FMain->reloadSelf(false, true);
        return;
    }
    hide();
    // Dismissed over the settings frame: made anew on next use.
    if (FMain->regulatorVisible())
        FMain->freeMessage();
}

void TfMessage::dismiss()
{
    if (FMain->sidePanelVisible())
        setVisibility(FType, FRestart, FShown, false, false);
    else
        FMain->shutter()->setVisibility(0, 300, false, false);
}

QString TfMessage::clipboardText() const
{
    const QString label = labelText();
    if (label.startsWith(QLatin1String("<s=9>")))
        return removeMarkup(label);
    const QString sheet = suggestedSheetName();
    if (!sheet.isEmpty() && label.contains(sheet))
        return sheet;
    return diagnosticHeader() + removeMarkup(label);
}

void TfMessage::mViewClick()
{
    if (!FMain->wizardPresent()) {
        if (FType == 5)
            FMain->copyRecordCard();
        else
            QGuiApplication::clipboard()->setText(clipboardText());
    }
    if (isVisible() && !FMain->shutter()->activityRunning())
        dismiss();
}

void TfMessage::mousePressEvent(QMouseEvent* aEvent)
{
    if (aEvent->button() == Qt::LeftButton)
        mViewClick();
}

void TfMessage::keyReleaseEvent(QKeyEvent* aEvent)
{
    if (aEvent->isAutoRepeat())
        return;
    if (aEvent->key() == Qt::Key_C && (aEvent->modifiers() & Qt::ControlModifier)) {
        mViewClick();
        return;
    }
    if (isVisible() && !FMain->shutter()->activityRunning())
        dismiss();
}

void TfMessage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), FBack);
}

} // namespace qv
