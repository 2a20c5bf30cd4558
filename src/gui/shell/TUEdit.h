#pragma once

#include "platform/Colors.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

class QLabel;

namespace qv {

enum class TUControlState { csNone, csHover, csPress };

// How a field takes text from the clipboard.
enum class TPasteKind {
    Normal,
    SignInPin,  // focused and empty: the cleaned clipboard text; without focus nothing
    DateTriple, // the text is spread over a day/month/year triple
};

// How a field looks while it neither has the focus nor is pressed.
enum class TRestColor {
    ByContent, // dark blue while empty, mid blue once it holds text
    MidBlue,   // always mid blue (search box, date fields, settings and employee fields)
};

// The single-line text field of every frame. It colours itself and its entry
// panel by state and raises its caption (the floating header) while focused.
// Behaviour differences between fields are explicit settings.
class TUEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TUEdit(QWidget* aParent = nullptr);

    TColor BackColor = palette::kDarkBlue;
    TColor TextColor = palette::kWhite;

    void setControlState(TUControlState aState);

    // Settings (all off or normal by default).
    bool FloatingHeader = true; // look for a caption in the standard layout
    TRestColor RestColor = TRestColor::ByContent;
    bool CodeField = false;          // deep accent blue in every enabled state
    bool EscapeProtected = false;    // Escape does not empty the field
    bool KeepColorsDisabled = false; // a disabled field keeps mid blue and its text colour
    bool ParkFocus = true;           // give the focus to the caption bar when the program loses it
    TPasteKind PasteKind = TPasteKind::Normal;
    // Cleans clipboard text for a PIN field; the identity when unset.
    std::function<QString(const QString&)> PinCleaner;
    // Spreads clipboard text over a date triple; a normal paste when unset.
    std::function<void(TUEdit*, const QString&)> DateDistributor;

    // Colours and floating header for the current state.
    void UpdateTheme();
    // The paste of this field with the clipboard text.
    void pasteText();

    // The caption label of the floating header, or nullptr.
    QLabel* headerCaption() const;

    // Where the focus goes when the program stops being the foreground.
    static void setFocusParking(QWidget* aTarget);

protected:
    void focusInEvent(QFocusEvent* aEvent) override;
    void focusOutEvent(QFocusEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;
    void enterEvent(QEnterEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void contextMenuEvent(QContextMenuEvent* aEvent) override;

private:
    struct THeader {
        QWidget* Group = nullptr;
        QWidget* Entry = nullptr;
        QWidget* Panel = nullptr;
        QLabel* Caption = nullptr;
    };
    THeader findHeader() const;
    void placeHeader(const THeader& aHeader, bool aRaised, bool aLit);
    bool rowFocused() const;
    void applyColors();

    TUControlState FControlState = TUControlState::csNone;
    static QPointer<QWidget> FParking;
};

// The character every masked character shows as (Z NOTATION SPOT).
inline constexpr char16_t kMaskCharacter = 0x2981;
// Where the mask character stands in for it: a font without the spot would
// draw empty boxes, so such a font masks with BLACK CIRCLE, which the common
// desktop fonts hold.
inline constexpr char16_t kMaskFallback = 0x25CF;
// The mask character that aFont draws.
char16_t maskCharacterFor(const QFont& aFont);

// Shows the field's text masked or plain, keeping the caret, the selection and
// its direction.
void setMasked(TUEdit* aEdit, bool aMasked);

} // namespace qv
