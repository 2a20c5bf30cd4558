#pragma once

#include <minizip/ioapi.h>

class QIODevice;

namespace qv {

// minizip's file functions over a Qt device (a QBuffer, a QFile, …), so ZIP
// packages are read and written without temporary files. The device must be
// open and outlive the zip or unzip handle.
zlib_filefunc64_def zipDeviceFunctions(QIODevice* aDevice);

} // namespace qv
