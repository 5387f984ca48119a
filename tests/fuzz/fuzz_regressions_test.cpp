// Inputs the fuzz drivers found faults with, kept as unit tests of the fixed
// behaviour.
#include <string>
#include <vector>

#include "app/editor_fixture.h"
#include "exchange/file_name_dialog.h"
#include "platform/script_steps.h"

namespace {

class FuzzRegression : public EditorFixture {
 protected:
  // Runs the file name dialog with the keys of script (then Enter) and gives
  // back the name.
  std::string runDialog(FileDialogMode mode, const std::string& keys) {
    std::vector<headless::Step> steps = scriptSteps(keys + "\nkey Enter\n");
    host.setScript(std::move(steps), "dialog");
    return fileNameDialog(mode);
  }
};

// The LOAD PCX title runs past the box's right edge (x 542): closing the
// dialog left its last dots on the editing screen.
TEST_F(FuzzRegression, EveryFileDialogLeavesTheScreenAsItFoundIt) {
  for (FileDialogMode mode : {FileDialogMode::load, FileDialogMode::save, FileDialogMode::loadPcx}) {
    hidePointer();
    const std::vector<uint8_t> before = screen();
    showPointer();
    const std::string name = runDialog(mode, "type C:\\PICS\\A_B.PCX\nkey Backspace\nkey Left");
    hidePointer();
    EXPECT_EQ(screen(), before) << "mode " << static_cast<int>(mode);
    showPointer();
    // Left arrow comes as 0 then its scan code 75, "K", a name character.
    EXPECT_EQ(name, "C:\\PICS\\A_B.PCK");
  }
}

}  // namespace
