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
  d.cx = 196;
  d.cy = 106;
  // The texts have room to spare: fonts differ in how wide a line of words
  // runs for their average letter.
  d.controls = {
      {K::ShadeFrame, -1, "", 6, 6, 184, 72},
      {K::Icon, -1, "zabout", 14, 14, 20, 20},
      {K::StaticText, -1, "HORALUX  version", 44, 14, 72, 8},
      {K::StaticText, IDC_ABOUT_VERSION, "", 118, 14, 30, 8},
      {K::StaticText, -1, "An analog clock for the desktop", 44, 28, 140, 8},
      {K::StaticText, -1, "whose faces and hands are designs", 44, 38, 140, 8},
      {K::StaticText, -1, "you can draw yourself.", 44, 48, 140, 8},
      {K::StaticText, -1, "See Help for the design tools.", 44, 62, 140, 8},
      {K::ShadeLine, -1, "", 6, 84, 184, 1},
      {K::DefPushButton, 1 /* OK */, "OK", 78, 88, 40, 14, true, true},
  };
  return d;
}

}  // namespace

const DialogTemplate& AboutBox() {
  static const DialogTemplate about = MakeAboutBox();
  return about;
}

const DialogTemplate* FindDialogTemplate(std::string_view name) {
  for (const DialogTemplate* d : std::array{&AboutBox()}) {
    if (d->name == name) return d;
  }
  return nullptr;
}

}  // namespace horalux
