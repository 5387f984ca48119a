// The clipboard commands: copy a dragged rectangle of workImage into
// clipImage (icon 15) and paste it back with a moving preview (icon 23).
#pragma once
#include <cstdint>

#include "image/grob_image.h"
#include "tools/pen.h"

enum PasteMode : uint8_t { kPasteFast = 0, kPasteFollow = 1, kPasteAborted = 3 };

extern PasteMode pasteMode;  // preview of the running paste; fast at each start

constexpr double kFollowMouseSpeed = 3.5;  // slows the pointer while the content follows it

// The preview of the clipboard's rectangle with its top-left at cell at:
// fast mode its frame, follow mode its content, in markerColour.
void drawPastePreview(Cell at, PasteMode mode);
void removePastePreview(Cell at, PasteMode mode);

// Icon 15.
void copySelection();
// Icon 23.
void pasteClip();
// A picture from elsewhere (the desktop's clipboard) becomes the clipboard:
// the width x height pixels at its top left, shown in the Clipboard panel.
// The caller has hidden the pointer.
void takeIntoClip(const GrobImage& picture, int width, int height);
