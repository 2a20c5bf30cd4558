/*
 * Draws a vCard as a QR symbol with a copy button and a line of key hints stacked under it. The
 * constructor encodes the text first, since the module size, the symbol's side and the place of
 * each child follow from the result, and then fixes the widget's size. Painting builds the symbol
 * afresh from the stored modules through symbolImage. Without a symbol the side is 0, so the
 * button moves to the top and nothing is painted.
 */
#include "catalogue/TCardCode.h"

#include "catalogue/CardTexts.h"
#include "text/LocalizedText.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace qv {

namespace {

constexpr int kQuietModules = 4;
constexpr int kLargestSide = 240; // beside the card's text
constexpr int kSmallestModule = 2;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;

} // namespace

TCardCode::TCardCode(const QByteArray& aVCard, QWidget* aParent)
    : QWidget(aParent), FCopy(new QPushButton(this))
{
    setObjectName(QStringLiteral("cCardCode"));
    // A click on the symbol is a click on the card (it copies the contacts).
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    FImage.Load(aVCard);
    const int modules = hasSymbol() ? int(FImage.QRState().size()) + 2 * kQuietModules : 0;
    // Whole pixels per module keep the squares even. A symbol of 41 modules is 49 with its quiet
    // zone, so 240 / 49 gives 4 and a side of 196; one of 177 gives 185, where 240 / 185 = 1 is
    // raised to 2 and the side grows to 370.
    FModule = modules > 0 ? std::max(kSmallestModule, kLargestSide / modules) : 0;
    const int side = symbolSide();
    FCopy->setObjectName(QStringLiteral("cCardCodeCopy"));
    FCopy->setText(localizeText(cardtexts::kCopyAsVCard));
    FCopy->setAccessibleName(FCopy->text());
    FCopy->setFocusPolicy(Qt::StrongFocus);
    const int width = std::max(side, FCopy->sizeHint().width());
    FCopy->setGeometry(0, side + (side > 0 ? kButtonGap : 0), width, kButtonHeight);
    connect(FCopy, &QPushButton::clicked, this, &TCardCode::copyRequested);
    setAccessibleName(localizeText(cardtexts::kCardCode));
    // The keys that copy without the mouse, under the button.
    auto* keys = new QLabel(localizeText(cardtexts::kCopyKeys), this);
    keys->setObjectName(QStringLiteral("cCardCodeKeys"));
    keys->setWordWrap(true);
    QFont small = keys->font();
    small.setPointSize(8);
    keys->setFont(small);
    QPalette grey = keys->palette();
    grey.setColor(QPalette::WindowText, QColor(0x88, 0x88, 0x88));
    keys->setPalette(grey);
    keys->setAttribute(Qt::WA_TransparentForMouseEvents);
    // QRect's bottom is top + height - 1, hence the + 1.
    const int keysTop = FCopy->geometry().bottom() + 1 + kButtonGap / 2;
    keys->setGeometry(0, keysTop, width, keys->heightForWidth(width));
    resize(width, keys->geometry().bottom() + 1);
}

int TCardCode::symbolSide() const
{
    return hasSymbol() ? (int(FImage.QRState().size()) + 2 * kQuietModules) * FModule : 0;
}

QImage TCardCode::symbolImage() const
{
    const int side = symbolSide();
    // At least one pixel, as a QImage of size 0 is null and can't be painted on.
    QImage image(std::max(1, side), std::max(1, side), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!hasSymbol())
        return image;
    QPainter painter(&image);
    const TQRState& state = FImage.QRState();
    for (int x = 0; x < int(state.size()); ++x)
        for (int y = 0; y < int(state[x].size()); ++y)
            if (state[x][y])
                painter.fillRect((x + kQuietModules) * FModule, (y + kQuietModules) * FModule, FModule,
                                 FModule, Qt::black);
    return image;
}

void TCardCode::paintEvent(QPaintEvent*)
{
    if (!hasSymbol())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, symbolImage());
}

} // namespace qv
