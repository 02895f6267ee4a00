#pragma once
// A core fixture for window tests: the program folder holds a copy of the
// built image archive (unless a test removes it) and is the working folder.
#include <wx/filefn.h>

#include "platform/Paths.h"
#include "support/CoreFixture.h"

namespace test {

class WindowFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    const wxString data = Platform::JoinPath(Program(), "Data");
    wxMkdir(data);
    wxCopyFile(ShippedArchive(), Platform::JoinPath(data, "data.bin"));
  }
  static wxString ShippedArchive() {
    return Platform::JoinPath(Platform::JoinPath(LETTERLOOM_STAGE_DIR, "Data"), "data.bin");
  }
  void RemoveArchive() { wxRemoveFile(Platform::JoinPath(Platform::JoinPath(Program(), "Data"), "data.bin")); }
};

}  // namespace test
