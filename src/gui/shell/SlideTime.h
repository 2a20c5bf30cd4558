#pragma once

namespace qv {

// How long a panel, frame or banner takes to slide in or out, in ms: the same
// everywhere, so that every part of the window moves at one pace.
inline constexpr int kSlide = 300;

} // namespace qv
