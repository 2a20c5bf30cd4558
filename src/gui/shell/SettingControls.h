#pragma once

#include "platform/Colors.h"

#include <QAbstractButton>
#include <QString>

#include <array>

namespace qv {

// The colours of a slide switch: its track off and on, its thumb off and on,
// and the track while the pointer is over an off switch. The switches lie on
// the accent blue or its deeper shade (an open settings section, the
// maintenance language block): every track is a navy 3:1 away from both,
// the off one the lightest, and either thumb 3:1 away from its track.
struct TSwitchColors {
    TColor OffFill = 0x00764618; // #184676
    TColor OffThumb = palette::kAccent;
    TColor OnFill = 0x00623A12; // #123A62
    TColor OnThumb = palette::kWhite;
    TColor HoverFill = 0x006A3F15; // #153F6A
};

// A 40 × 20 switch of the settings frames (theme, language, mask). The thumb
// slides when the state changes while the switch is shown. Space and Enter
// toggle it from the keyboard.
class TSlideSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSlideSwitch(QWidget* aParent = nullptr);
    QSize sizeHint() const override { return {40, 20}; }

    void setColors(const TSwitchColors& aColors);
    const TSwitchColors& colors() const { return FColors; }
    // Sets the state without the slide.
    void setCheckedAtOnce(bool aOn);

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void enterEvent(QEnterEvent* aEvent) override;
    void leaveEvent(QEvent* aEvent) override;

private:
    void slideThumb(bool aOn);

    TSwitchColors FColors;
    qreal FPosition = 0; // 0 off … 1 on
    bool FHot = false;
};

// The colours of a themed button in one theme: at rest, focused
// ("selected"), hovered and pressed, and its text.
struct TButtonColors {
    TColor None = palette::kWhite;
    TColor Selected = palette::kLightButtonSelected;
    TColor Hover = palette::kLightButtonHover;
    TColor Pressed = palette::kLightButtonPressed;
    TColor Text = palette::kBlack;

    static TButtonColors light();
    static TButtonColors dark();
};

// A flat 194 × 32 button whose colours follow the theme; a remove button
// turns red on hover and dark red when pressed in both themes. Enter presses
// it like Space.
class TThemedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TThemedButton(QWidget* aParent = nullptr);
    QSize sizeHint() const override { return {194, 32}; }

    void setDark(bool aDark);
    void setRemove(bool aRemove);
    // The colour the button would fill with in its current state.
    TColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    bool FDark = false;
    bool FRemove = false;
};

// The four language switches of the settings screens: English, Kazakh,
// Russian, Ukrainian; their names are the same in every language.
inline const QString kLanguageNames[4] = {QStringLiteral("English"), QStringLiteral("Қазақ тілі"),
                                          QStringLiteral("Русский язык"), QStringLiteral("Українська мова")};
inline const QString kLanguageCodes[4] = {QStringLiteral("en"), QStringLiteral("kk"), QStringLiteral("ru"),
                                          QStringLiteral("uk")};
using TLanguageSwitches = std::array<TSlideSwitch*, 4>;
// The checked switch, -1 when none is (the system's language).
int checkedLanguage(const TLanguageSwitches& aSwitches);
// At most one language is chosen: a switch turned on turns the others off.
void keepOneLanguage(const TLanguageSwitches& aSwitches, int aChanged);

} // namespace qv
