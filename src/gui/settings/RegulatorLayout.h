#pragma once

#include "shell/ShellTypes.h"
#include "shell/SlideTime.h"

namespace qv::regulatorlayout {

// The settings frame's measures, shared by the frame and its sections.
inline constexpr int kFrameWidth = 800;
inline constexpr int kSectionLeft = 20;
inline constexpr int kSectionWidth = kFrameWidth - 2 * kSectionLeft;
inline constexpr int kClosedHeight = 72;
inline constexpr int kStagger = 75;
inline constexpr int kButtonWidth = 194;
inline constexpr int kButtonHeight = 32;
inline constexpr int kButtonRight = kSectionWidth - kButtonWidth - 24;
inline constexpr int kRowLabelLeft = 50; // the rows' labels and the notes under them
inline constexpr int kSubViewRest = 400; // below the open section: out of view
// Open heights: Theme, Localization, Profile; the profile's two views.
inline constexpr int kOpenHeights[3] = {192, 232, 176};
inline constexpr int kRemoveViewHeight = 156;
inline constexpr int kCodeViewHeight = 228;

// A banner of the settings frame: plain and short unless told otherwise.
inline TBannerOptions notice(const QString& aText, TBannerKind aKind = TBannerKind::Plain,
                             TRestartCode aRestart = TRestartCode::None, bool aLimited = true)
{
    TBannerOptions options = banner(aKind, aText, aRestart);
    options.Limited = aLimited;
    return options;
}

} // namespace qv::regulatorlayout
