# The faults `make mutants` plants, one at a time:
#   fault NAME FILE SED-SCRIPT WHAT
# FILE is relative to the top of the tree; SED-SCRIPT is run with sed -i -e
# on it (GNU sed; several commands on lines of their own). Every fault must
# change its file and still build, and the suite must catch it.

fault serial-first-pause-50ms src/exchange/serial_link.cpp \
  '0,/dosclock::delay(kPauseMilliseconds);/s//dosclock::delay(50);/' \
  "the pause after the keyword is 50 ms"
fault serial-pauses-250ms src/exchange/serial_link.cpp \
  's/kPauseMilliseconds = 350;/kPauseMilliseconds = 250;/' \
  "every pause of the send is 250 ms"
fault serial-last-pause-missing src/exchange/serial_link.cpp \
  's/^    dosclock::delay(kPauseMilliseconds);$/    if (block < 7) dosclock::delay(kPauseMilliseconds);/' \
  "no pause after the eighth block of 250 digits"
fault serial-pause-before-keyword src/exchange/serial_link.cpp \
  '0,/dosclock::delay(kPauseMilliseconds);/s///
s/^  if (!sendBytes(grobKeyword.data()/  dosclock::delay(kPauseMilliseconds);\n&/' \
  "the first pause comes before the keyword instead of after it"
fault config-300-150-swapped src/settings/config_menu.cpp \
  's/{340, 256, 363, 279}, 0,/{340, 256, 363, 279}, 1,/
s/{366, 256, 389, 279}, 1,/{366, 256, 389, 279}, 0,/' \
  "the config menu's 300 and 150 dpi choices swapped"
fault config-75-marks-100 src/settings/config_menu.cpp \
  's/{418, 256, 441, 279}, 3, {419, 257, 442, 280}/{418, 256, 441, 279}, 3, {393, 257, 416, 280}/' \
  "choosing 75 dpi marks the 100 dpi box"
fault start-picture-no-error-box src/app/start_picture.cpp \
  '/showIoErrorBox(failure(error));/d' \
  "no error box when the picture named on the command line cannot be read"
fault start-picture-error-press-reaches-pen src/app/start_picture.cpp \
  '/^    waitRelease();$/d' \
  "the press that closes the error box of a dropped file writes ink under the pointer"
fault title-right-press-reaches-pen src/app/startup.cpp \
  's/^  waitRelease();$/  do pollMouse(); while (buttonHeld(0));/' \
  "after the title only the left button is waited for: a held right press erases"
fault grob-digit-32-bit-3-clear src/exchange/grob_text.cpp \
  's/image.at(130, y), 1}/image.at(130, y), 0}/' \
  "digit 32 of every row without its bit 3 (column 131)"
fault grob-load-any-height src/exchange/grob_file.cpp \
  's/ || \([a-z.]*\)height != kGrobHeight//g' \
  "a GROB of 131 columns and another height is loaded"
fault pcl-row-length src/print/pcl_output.cpp \
  's/((width - 7) \/ 8)/((width - 8) \/ 8)/' \
  "a raster row of 8k + 7 pixels is sent one byte short"
fault file-name-accepts-minus src/exchange/file_name_dialog.cpp \
  "s/|| u == '_';/|| u == '_' || u == '-';/" \
  "the file name dialog takes a minus sign"
fault effects-notice-longer src/effects/effects_menu.cpp \
  's/is not yet in use\."/is not yet in use.."/' \
  "the effects menu's notice has a 38th character"
