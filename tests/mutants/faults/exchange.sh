# Kermit and XModem to the calculator, and Ctrl+S's save back (see editor.sh
# for the form).

fault calc-link-com4-is-com1 src/exchange/calculator_link.cpp \
  's/comPortNumber <= 4 ? comPortNumber : 1/comPortNumber < 4 ? comPortNumber : 1/' \
  "Kermit and XModem on COM4 go out on COM1"
fault calc-link-abort-said-as-failure src/exchange/calculator_link.cpp \
  's/if (result.ok() || port.aborted()) {/if (result.ok()) {/' \
  "a transfer the user stopped with a key is said as a failure"
fault calc-link-blocks-packets-swapped src/exchange/calculator_link.cpp \
  's/? " block" : " packet";/? " packet" : " block";/' \
  "the progress counts Kermit's packets as blocks and XModem's blocks as packets"
fault calc-link-retry-plural src/exchange/calculator_link.cpp \
  's/(p.retries == 1 ? " retry" : " retries")/(p.retries > 1 ? " retry" : " retries")/' \
  "the progress says 1 retries and 2 retry"
fault calc-link-receive-size-of-other-mode src/exchange/calculator_link.cpp \
  's/settings.mode == TransferMode::binary ? binaryGrobSize(kGrobWidth, kGrobHeight)/settings.mode == TransferMode::ascii ? binaryGrobSize(kGrobWidth, kGrobHeight)/' \
  "a receive's bar measures against the size of the other mode's picture"
fault save-back-start-follows-link-later src/app/start_picture.cpp \
  's/grobSaveBackPath = dosfiles::fileBehind(path);/grobSaveBackPath = path;/' \
  "after telmix LINK, Ctrl+S goes wherever the link points at the time of the save"
fault save-back-load-follows-link-later src/exchange/grob_file.cpp \
  's/    grobSaveBackPath = dosfiles::fileBehind(loaded);/    grobSaveBackPath = loaded;/' \
  "after L of a link, Ctrl+S goes wherever the link points at the time of the save"
fault save-back-any-start-file src/app/start_picture.cpp \
  's/if (readGrobFileAt(path, stream).ok()) grobSaveBackPath/if (readGrobFileAt(path, stream).ok() || true) grobSaveBackPath/' \
  "a picture telmix FILE opened that is no 131 x 64 GROB is saved back over"
fault save-back-error-kept src/exchange/grob_file.cpp \
  '/^GrobIoError exportGrobToSaveBack() {$/,/^}$/s/^  return saved;$/  static GrobIoError kept; if (!saved) kept = saved; return kept;/' \
  "after a failed Ctrl+S, the next one that succeeds shows the error box again"
fault save-back-cancel-saves-anyway src/app/dispatch.cpp \
  '/^  if (grobSaveBackPath.empty()) {$/,/^  }$/{/return;/d}' \
  "Ctrl+S with no file to save back to goes on after the dialog of S, which was cancelled"
fault save-back-lights-load-icon src/app/dispatch.cpp \
  '/^void keySaveBack()/s/highlightIcon(kIconSave)/highlightIcon(kIconLoad)/g' \
  "Ctrl+S lights the icon of L"
fault save-back-save-follows-link-later src/exchange/grob_file.cpp \
  's/grobSaveBackPath = dosfiles::fileBehind(dosfiles::hostPath(grobFileName, false));/grobSaveBackPath = dosfiles::hostPath(grobFileName, false);/' \
  "after S to a link, Ctrl+S goes wherever the link points at the time of the save"

# The desktop's clipboard (Ctrl+C, Ctrl+V).
fault desktop-copy-one-column-short src/app/desktop_clip.cpp \
  's/picture.width = empty ? kGrobWidth : clipExtentX + 1;/picture.width = empty ? kGrobWidth : clipExtentX;/' \
  "Ctrl+C offers the clipboard one column narrower than it is"
fault desktop-text-keeps-header-line src/app/desktop_clip.cpp \
  '/text.remove_prefix(std::min(text.find("GROB"), text.size()));/d' \
  "the GROB text offered starts with the file's %%HP: line"
fault desktop-paste-not-fitted-wide src/app/desktop_clip.cpp \
  's/return width <= kGrobWidth \&\& height <= kGrobHeight;/return width <= kGrobWidth + 1 \&\& height <= kGrobHeight;/' \
  "a picture one column wider than the editor's is kept at its size, not fitted"
fault stale-temporary-of-running-save-removed src/exchange/grob_file.cpp \
  's/owner == ::getpid() || (::kill(static_cast<pid_t>(owner), 0) != 0 \&\& errno == ESRCH);/true;/' \
  "a save removes the temporary file of another editor's save still running"
