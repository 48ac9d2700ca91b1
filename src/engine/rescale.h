// Rescaling of 24- and 32-bit pictures with the filters FreeImage offers, computed here
// on several threads. The result is, byte for byte, the picture FreeImage_Rescale makes:
// the same weights, summed in the same order and rounded the same way, in the same
// order of passes (across first unless the width grows, then down).
// Only the work is laid out differently: a row at a time, never a column, and the rows
// shared out among the threads.
#pragma once

#include "engine/image.h"

#include <FreeImage.h>

// Whether RescalePicture takes this picture: a plain 24- or 32-bit bitmap and one of
// FreeImage's six filters. Other pictures go to FreeImage_Rescale.
bool RescalesOwnWay(const Image& image, FREE_IMAGE_FILTER filter);

// The picture rescaled to width x height (both at least 1) on up to `threads` threads
// (0: one a processor). No image when the picture is not one RescalesOwnWay takes, or
// when there is no memory for the result.
Image RescalePicture(const Image& image, int width, int height, FREE_IMAGE_FILTER filter,
                     int threads);
