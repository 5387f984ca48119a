// Trading the editor's clipboard with the desktop's (Ctrl+C, Ctrl+V): the
// picture goes as the GROB text S writes after its "%%HP:" line ("GROB 131
// 64 " and the digits, or the clipboard's own sides) and as a PNG; what
// comes back is a GROB text of any size up to 131 x 64, kept at its size,
// or any picture the converter reads, converted as telmix-convert converts
// it and fitted to 131 x 64 when it is larger.
#pragma once
#include <string>

#include "exchange/grob_object.h"
#include "platform/desktop_clipboard.h"
#include "platform/outcome.h"

// The editor's clipboard, or the whole picture while the clipboard is empty.
MonoPicture pictureToCopy();
// The GROB text of a picture of any size.
std::string clipGrobText(const MonoPicture& picture);
Outcome<platform::DesktopOffer> desktopOfferOf(const MonoPicture& picture);
// What the desktop's clipboard held, as the picture the editor's clipboard
// takes (at most 131 x 64).
Outcome<MonoPicture> pictureOfDesktop(const platform::DesktopContent& content);

// Ctrl+C: puts pictureToCopy on the desktop's clipboard; a failure says why.
Outcome<> copyToDesktop();
// Ctrl+V: the desktop's clipboard into the editor's, shown in the Clipboard
// panel; the words for the message box. The caller has hidden the pointer.
Outcome<std::string> pasteFromDesktop();
