#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qv {

// The banner's kinds: each has its title and colour.
enum class TBannerKind {
    Plain = 0, // no title
    Error = 1,
    Attention = 2,
    Done = 3,
    Base = 4,     // the catalogue's search results (shown again by the catalogue)
    Employee = 5, // a record card (shown again by the catalogue)
    Today = 6,    // birthdays
    Warning = 7,  // "Attention" in another wording
    Product = 8,  // the program's name as title
};

// What happens when the banner goes.
enum class TRestartCode {
    None = 0,
    Close = 1,   // the program closes
    Restart = 2, // the program starts anew
};

// How far the overlay dims what lies behind it.
enum class TOverlayLevel {
    Hidden = 0,
    Row = 100, // only the catalogue's selected row
    Dim = 200, // the whole view
};

// The mark the window's icon carries (the desktop's task bar shows it).
enum class TWindowMark {
    None,
    Maintenance, // two red bars: maintenance mode
    Unpublished, // a red dot: the operator's changes wait to be published
};

// One request to show the banner.
struct TBannerOptions {
    TBannerKind Kind = TBannerKind::Plain;
    TRestartCode Restart = TRestartCode::None;
    // The text as given: a localized string is shown in the current language
    // and again in a new one when the language changes.
    QString Text;
    // The overlay behind the banner ignores clicks.
    bool Blocked = false;
    // The banner goes by itself after a few seconds.
    bool Limited = false;
    // What a click or Ctrl+C copies instead of the banner's text (a record
    // card copies its contacts).
    std::function<void()> Copy;
    // What Ctrl+Shift+C copies (a record card: its vCard); empty: as Ctrl+C.
    std::function<void()> CopyAlternate;
    // Makes a widget that stands at the right of the text, on the banner
    // (a record card's QR code); the banner owns it until the next text.
    std::function<QWidget*(QWidget* aBanner)> Aside;
    // Shows the banner again in a new language instead of re-texting it (the
    // frame that made the text makes it anew).
    std::function<void()> Repeat;
};

// The options of a banner that only has a kind and a text (and perhaps a
// restart or a blocked overlay), as most of the frames' messages are.
inline TBannerOptions banner(TBannerKind aKind, const QString& aText,
                             TRestartCode aRestart = TRestartCode::None, bool aBlocked = false)
{
    TBannerOptions options;
    options.Kind = aKind;
    options.Text = aText;
    options.Restart = aRestart;
    options.Blocked = aBlocked;
    return options;
}

} // namespace qv
