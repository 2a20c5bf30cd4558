/*
 * Puts the button pictures together as SVG texts from fixed outlines and a colour; nothing is
 * drawn here. Most of them share one 48 × 48 frame, while the sort arrow writes its own. A field
 * icon is tied to its item by a number in front of the root element: fieldIcon() writes it,
 * iconItem() reads it back, and withChevrons() adds its paths near the end, which leaves that
 * number in place. The functions keep no state between calls that affects a result.
 */
#include "catalogue/CatalogIcons.h"

#include <QRegularExpression>

namespace qv::catalogicons {

namespace {

QString hexColor(TColor aColor)
{
    // Each channel is padded to two digits, since a small value such as 5 would otherwise shorten
    // the colour. Red 230, green 30 and blue 30 give "#E61E1E".
    return QStringLiteral("#%1%2%3")
        .arg(redOf(aColor), 2, 16, QLatin1Char('0'))
        .arg(greenOf(aColor), 2, 16, QLatin1Char('0'))
        .arg(blueOf(aColor), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The glyphs of the field groups: 24 × 24, placed in the middle of the icon
// so that they cover its grab square.
const char* glyph(int aItem)
{
    switch (aItem) {
    case 101: // a person
        return R"svg(<circle cx="12" cy="7.5" r="4.5"/><path d="M3 21c0-4.5 4-7.5 9-7.5s9 3 9 7.5z"/>)svg";
    case 102: // a briefcase
        // With the evenodd rule an outline inside another leaves a hole: here the opening of the
        // handle and the gap across the case.
        return R"svg(<path fill-rule="evenodd" d="M8.5 3.5h7v3H21v13H3v-13h5.5zM10 5v1.5h4V5zM3 11h18v1.5H3z"/>)svg";
    case 103: // a desk telephone
        return R"svg(<path d="M2 9.5C2 4 22 4 22 9.5V12h-5V9.5H7V12H2z"/><path d="M7 12.5h10l3 8H4z"/>)svg";
    case 104: // a fax machine with its sheet
        return R"svg(<path d="M7 2h8l2 2v5H7z"/><path fill-rule="evenodd" d="M3 10h18v10H3zm3 3v2h3v-2zm5 0v2h3v-2z"/>)svg";
    case 105: // a mobile phone
        return R"svg(<path fill-rule="evenodd" d="M8 1.5h8a1.5 1.5 0 0 1 1.5 1.5v18a1.5 1.5 0 0 1-1.5 1.5H8A1.5 1.5 0 0 1 6.5 21V3A1.5 1.5 0 0 1 8 1.5zM8.5 4v14h7V4zM11 19h2v1.5h-2z"/>)svg";
    case 106: // an envelope
        return R"svg(<path d="M2.5 5h19v1.2L12 13 2.5 6.2z"/><path d="M2.5 8.6 12 15.4l9.5-6.8V19h-19z"/>)svg";
    case 107: // three connected units
        return R"svg(<path d="M9 2h6v5H9zM2 16h6v5H2zM16 16h6v5h-6zM11.25 7h1.5v4H19v5h-1.5v-3.5h-11V16H5v-5h6.25z"/>)svg";
    case 108: // a map pin
        return R"svg(<path fill-rule="evenodd" d="M12 1.5a7.5 7.5 0 0 1 7.5 7.5C19.5 14.5 12 22.5 12 22.5S4.5 14.5 4.5 9A7.5 7.5 0 0 1 12 1.5zm0 4.5a3 3 0 1 0 0 6 3 3 0 0 0 0-6z"/>)svg";
    case 109: // a calendar with a tick
        return R"svg(<path fill-rule="evenodd" d="M6 1.5h2V4h8V1.5h2V4h3.5v17.5h-19V4H6zM4.5 9v10.5h15V9zm5.6 8.4-3.2-3.2 1.4-1.4 1.8 1.8 4.9-4.9 1.4 1.4z"/>)svg";
    case 110: // a cake with a candle
        return R"svg(<path d="M11 2.5c1-1 2 0 1.7 1.2L12.8 6h-1.6zM11 7h2v3h-2zM4 11h16v4c-1.3 1.2-2.7 1.2-4 0-1.3 1.2-2.7 1.2-4 0-1.3 1.2-2.7 1.2-4 0-1.3 1.2-2.7 1.2-4 0zM4 17.3c1.3.9 2.7.9 4 0 1.3.9 2.7.9 4 0 1.3.9 2.7.9 4 0 1.3.9 2.7.9 4 0V21H4z"/>)svg";
    case 111: // a badge with a status bar
        return R"svg(<path fill-rule="evenodd" d="M3 4h18v16H3zm2 2v12h14V6zm2 2h4v4H7zm6 1h4v1.5h-4zm0 3h4v1.5h-4zm-6 3h10v1.5H7z"/>)svg";
    case 112: // a clock
        return R"svg(<path fill-rule="evenodd" d="M12 1.5a10.5 10.5 0 1 1 0 21 10.5 10.5 0 0 1 0-21zM12 4a8 8 0 1 0 0 16 8 8 0 0 0 0-16zm-1 2.5h2v5.1l3.6 2.1-1 1.7-4.6-2.7z"/>)svg";
    // An unknown item has no shapes, so its icon is an empty picture that still carries the
    // number.
    default: return "";
    }
}

QString svg48(const QString& aBody, const QString& aLead = {})
{
    // The lead must stand before the root element, because iconItem() looks for it at the very
    // start of the text.
    return aLead
           + QStringLiteral(
               R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)svg")
           + aBody + QStringLiteral("</svg>");
}

} // namespace

QString fieldIcon(int aItem, TColor aColor, int aOpacity)
{
    // Moving the 24 wide glyph by 12 centres it in the 48 wide icon, from 12 to 36. The opacity
    // becomes a fraction, 128 giving 0.502, and is written with a decimal point whatever the
    // locale, as SVG needs.
    const QString body =
        QStringLiteral(R"svg(<g transform="translate(12 12)" fill="%1" fill-opacity="%2">%3</g>)svg")
            .arg(hexColor(aColor))
            .arg(double(aOpacity) / 255.0, 0, 'f', 3)
            .arg(QString::fromLatin1(glyph(aItem)));
    return svg48(body, QStringLiteral("<!--%1-->").arg(aItem));
}

int iconItem(const QString& aSvg)
{
    // The pattern is compiled once and wants exactly three digits at the start: "<!--105-->" gives
    // 105, while "<!--7-->" or a plain picture gives 0.
    static const QRegularExpression lead(QStringLiteral(R"svg(^<!--(\d{3})-->)svg"));
    const QRegularExpressionMatch match = lead.match(aSvg);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString withChevrons(const QString& aSvg, bool aUp, bool aDown)
{
    // The chevrons are white whatever the glyph's colour. They fill the rows 1 to 6 and 42 to 47,
    // clear of the glyph between 12 and 36.
    QString paths;
    if (aUp)
        paths += QStringLiteral(
            R"svg(<path fill="#FFF" d="M20 6h1V5h1V4h1V3h2v1h1v1h1v1h1V4h-1V3h-1V2h-1V1h-2v1h-1v1h-1v1h-1v2Z"/>)svg");
    if (aDown)
        paths += QStringLiteral(
            R"svg(<path fill="#FFF" d="M20 44h1v1h1v1h1v1h2v-1h1v-1h1v-1h1v-2h-1v1h-1v1h-1v1h-2v-1h-1v-1h-1v-1h-1v2Z"/>)svg");
    QString result = aSvg;
    // The last closing tag belongs to the root element. A text without one comes back unchanged.
    // Chevrons already present are not replaced, so the picture passed in should be one without
    // them.
    const qsizetype end = result.lastIndexOf(QStringLiteral("</svg>"));
    if (end >= 0)
        result.insert(end, paths);
    return result;
}

QString sortIcon(TSortArrow aArrow, TColor aColor)
{
    QString path;
    // Up and Down mirror each other about the middle row 16: the tip at 9 becomes 23 and the
    // shoulder at 15 becomes 17. The flat bar lies around the same row, from 14.5 to 17.5.
    switch (aArrow) {
    case TSortArrow::Up: path = QStringLiteral("M12 9l5 6h-3.5v8h-3v-8H7z"); break;
    case TSortArrow::Down: path = QStringLiteral("M12 23l5-6h-3.5V9h-3v8H7z"); break;
    case TSortArrow::Flat: path = QStringLiteral("M6 14.5h12v3H6z"); break;
    }
    return QStringLiteral(
               R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="32" viewBox="0 0 24 32">)svg"
               R"svg(<path fill="%1" d="%2"/></svg>)svg")
        .arg(hexColor(aColor), path);
}

QString lockIcon(TColor aColor)
{
    // The evenodd rule cuts the inside of the shackle and the keyhole out of the body, so the
    // background shows through them.
    return svg48(
        QStringLiteral(
            R"svg(<path fill="%1" fill-rule="evenodd" d="M18 20v-3a6 6 0 0 1 12 0v3h2v12H16V20zm2.5 0h7v-3a3.5 3.5 0 0 0-7 0zM23 24v4h2v-4z"/>)svg")
            .arg(hexColor(aColor)));
}

QString updateIcon(TColor aColor, int aOpacity)
{
    // The second arrow is the first turned half way round the centre, each point x, y becoming 48
    // - x, 48 - y; a change to one needs the same turn in the other. The opacity sits on the group
    // and covers both.
    return svg48(
        QStringLiteral(
            R"svg(<g fill="%1" fill-opacity="%2"><path d="M24 14a10 10 0 0 1 9.4 6.6l2.1-1.2-.6 7-6.3-3 2.2-1.3A7 7 0 0 0 17 24h-3a10 10 0 0 1 10-10z"/>)svg"
            R"svg(<path d="M24 34a10 10 0 0 1-9.4-6.6l-2.1 1.2.6-7 6.3 3-2.2 1.3A7 7 0 0 0 31 24h3a10 10 0 0 1-10 10z"/></g>)svg")
            .arg(hexColor(aColor))
            .arg(double(aOpacity) / 255.0, 0, 'f', 3));
}

QString syncDot(int aRadius)
{
    // The dot has its own fixed red and stays centred at 24, so another radius changes its size
    // but not its place.
    return svg48(QStringLiteral(R"svg(<circle cx="24" cy="24" r="%1" fill="#E61E1E"/>)svg").arg(aRadius));
}

QString settingsIcon(TColor aColor)
{
    // Three sliders.
    return svg48(
        QStringLiteral(
            R"svg(<path fill="%1" d="M14 16h20v2H14zM14 23h20v2H14zM14 30h20v2H14z"/>)svg"
            R"svg(<circle fill="%1" cx="19" cy="17" r="3"/><circle fill="%1" cx="29" cy="24" r="3"/>)svg"
            R"svg(<circle fill="%1" cx="22" cy="31" r="3"/>)svg")
            .arg(hexColor(aColor)));
}

QString eyeIcon(TColor aColor, bool aMasked)
{
    QString body =
        QStringLiteral(
            R"svg(<path fill="%1" fill-rule="evenodd" d="M24 16c6 0 10 5 11 8-1 3-5 8-11 8s-10-5-11-8c1-3 5-8 11-8zm0 4a4 4 0 1 0 0 8 4 4 0 0 0 0-8z"/>)svg")
            .arg(hexColor(aColor));
    // The bar uses the eye's own colour and is added after it, so it also crosses the open pupil.
    if (aMasked)
        body += QStringLiteral(R"svg(<path fill="%1" d="M14.5 13.1l1.4-1.4 18.4 18.4-1.4 1.4z"/>)svg")
                    .arg(hexColor(aColor));
    return svg48(body);
}

} // namespace qv::catalogicons
