// The picture library (FreeImage) is opened the first time a step needs it, not when
// the program starts: printing the version or the help, or refusing a request, never
// pays for loading it and the libraries it pulls in.
//
// The core calls FreeImage's functions by their own names; this library defines each
// of them as a forwarder to the function the opened library exports, resolved once.
// Until the library is open, or when it cannot be opened, a forwarder gives the value
// FreeImage gives on failure (no bitmap, FALSE, 0, FIF_UNKNOWN), never a crash.
#pragma once

#include <string>

// The file the picture library is opened from.
inline constexpr const char* kPictureLibraryName = "libfreeimage.so.3";

// Opens the picture library the first time (from any thread, once); true when it and
// every function the program calls are there.
bool PictureLibraryAvailable();
