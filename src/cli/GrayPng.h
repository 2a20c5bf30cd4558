#pragma once

#include <QByteArray>

#include <functional>

namespace qv::cli {

// A PNG file of 8-bit grey pixels: aShade(x, y) gives each pixel (0 black,
// 255 white). Empty when zlib cannot compress the pixels.
QByteArray grayPng(int aWidth, int aHeight, const std::function<unsigned char(int aX, int aY)>& aShade);

} // namespace qv::cli
