// Resources of a module by numeric id (user32 shape): icons and bitmaps. Handles of loaded
// resources are shared and never freed by the program.
#pragma once

#include "os/types.h"

namespace os {

struct IconTag;
struct BitmapTag;
using Icon = IconTag*;
using Bitmap = BitmapTag*;

constexpr unsigned imageBitmap = 0;
constexpr unsigned imageIcon = 1;

// The module of the running executable for a null name.
Module getModuleHandleA(const char* moduleName);
// Null when the module has no such resource.
Icon loadIconA(Module instance, int resourceId);
Bitmap loadBitmapA(Module instance, int resourceId);
// An icon or a bitmap (type imageIcon or imageBitmap) at its own size.
void* loadImageA(Module instance, int resourceId, unsigned type, int cx, int cy, unsigned flags);

} // namespace os
