#pragma once

#include <QString>

namespace qv {

// The program's icon: the nine dots of the emblem, white in a 3 × 3 grid on
// the accent blue. One SVG text serves the menu entries of an installation for
// the account and the icons of the package (which renders its PNG sizes from
// it), so every place shows the same picture.
QString productIconSvg();

} // namespace qv
