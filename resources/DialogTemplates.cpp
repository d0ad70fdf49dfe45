#include "resources/DialogTemplates.h"

#include <array>

namespace horalux {
namespace {

using K = ControlKind;

DialogTemplate MakeAboutBox() {
  DialogTemplate d;
  d.name = "about_box";
  d.caption = "Clock - about";
  d.x = 40;
  d.y = 30;
  d.cx = 164;
  d.cy = 106;
  d.controls = {
      {K::ShadeFrame, -1, "", 6, 6, 152, 72},
      {K::Icon, -1, "zabout", 14, 14, 20, 20},
      {K::StaticText, -1, "HORALUX  version", 44, 14, 66, 8},
      {K::StaticText, IDC_ABOUT_VERSION, "", 112, 14, 20, 8},
      {K::StaticText, -1, "An analog clock for the desktop", 44, 28, 108, 8},
      {K::StaticText, -1, "whose faces and hands are designs", 44, 38, 108, 8},
      {K::StaticText, -1, "you can draw yourself.", 44, 48, 108, 8},
      {K::StaticText, -1, "See Help for the design tools.", 44, 62, 108, 8},
      {K::ShadeLine, -1, "", 6, 84, 152, 1},
      {K::DefPushButton, 1 /* OK */, "OK", 62, 88, 40, 14, true, true},
  };
  return d;
}

// The fields and their labels in a shaded box, the buttons beside it
// behind a shaded line. The hint takes two lines.
DialogTemplate MakeScreenSaverBox() {
  DialogTemplate d;
  d.name = "scr_svr";
  d.caption = "Screen Saver";
  d.x = 19;
  d.y = 19;
  d.cx = 171;
  d.cy = 54;
  d.controls = {
      {K::Edit, IDC_SAVER_DELAY, "", 94, 25, 22, 12, true},
      {K::Edit, IDC_SAVER_CHANGE_TIME, "", 94, 38, 22, 12, true},
      {K::DefPushButton, 1 /* OK */, "OK", 134, 9, 32, 14, true},
      {K::PushButton, 2 /* Cancel */, "Cancel", 134, 31, 32, 14, true},
      {K::StaticText, -1, "Set delay to 0 to turn screen saver off", 10, 8, 108, 16},
      {K::StaticText, -1, "Delay (minutes)", 10, 27, 82, 8},
      {K::StaticText, -1, "Change time (seconds)", 10, 40, 82, 8},
      {K::ShadeFrame, -1, "", 5, 5, 118, 47},
      {K::ShadeLine, -1, "", 128, 5, 1, 47},
  };
  return d;
}

}  // namespace

const DialogTemplate& ScreenSaverBox() {
  static const DialogTemplate box = MakeScreenSaverBox();
  return box;
}

const DialogTemplate& AboutBox() {
  static const DialogTemplate about = MakeAboutBox();
  return about;
}

const DialogTemplate* FindDialogTemplate(std::string_view name) {
  for (const DialogTemplate* d : std::array{&AboutBox(), &ScreenSaverBox()}) {
    if (d->name == name) return d;
  }
  return nullptr;
}

}  // namespace horalux
