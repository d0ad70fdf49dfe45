/*
 * Describes four dialogs as plain data: position, size, texts and a list of controls. A Make
 * function fills in each template, and a public accessor runs it on first use and then hands out
 * the same object. The lookup by name goes through those accessors, so both ways lead to the same
 * templates. Control rows are positional: kind, id, text, then left, top, width and height, with
 * optional values after them. Ids need to be distinct only within one dialog, as 101 serves the
 * version text, the minute field and the change time.
 */
#include "resources/DialogTemplates.h"

#include <array>

namespace horalux {
namespace {

using K = ControlKind;

DialogTemplate MakeAboutBox() {
  // The measures depend on each other: the frame runs from 6 to 190 in a width of 196, leaving 6
  // on both sides, and the OK button from 78 to 118 has its middle at 98, half the width. The
  // version row has no text of its own and starts at 118, just after its label ends at 116.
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

DialogTemplate MakeSetTime() {
  // The three fields stand 26 apart, with a colon in each gap: the hour field ends at 28, the
  // colon covers 30 to 34 and the minute field starts at 36. Moving a field means moving its colon
  // and label too. The label rows spell out two false values only to reach the last position,
  // which holds the id of the field they describe.
  DialogTemplate d;
  d.name = "set_time";
  d.caption = "Clock - set time ";
  d.x = 49;
  d.y = 53;
  d.cx = 92;
  d.cy = 64;
  d.controls = {
      {K::Edit, IDC_HOUR, "", 10, 15, 18, 12, true},
      {K::Edit, IDC_MINUTE, "", 36, 15, 18, 12, true},
      {K::Edit, IDC_SECOND, "", 62, 15, 18, 12, true},
      {K::RadioButton, IDC_AM, "a.m.", 12, 30, 30, 10, true, true},
      {K::RadioButton, IDC_PM, "p.m.", 48, 30, 30, 10},
      {K::PushButton, 2 /* Cancel */, "Cancel", 6, 48, 38, 13, true, true},
      {K::DefPushButton, 1 /* OK */, "OK", 48, 48, 38, 13, true},
      {K::StaticText, -1, ":", 30, 17, 4, 8},
      {K::StaticText, -1, ":", 56, 17, 4, 8},
      {K::StaticText, -1, "hr.", 11, 6, 18, 8, false, false, IDC_HOUR},
      {K::StaticText, -1, "min.", 37, 6, 20, 8, false, false, IDC_MINUTE},
      {K::StaticText, -1, "sec.", 63, 6, 20, 8, false, false, IDC_SECOND},
      {K::ShadeFrame, -1, "", 6, 3, 80, 40},
      {K::ShadeLine, -1, "", 6, 45, 80, 1},
  };
  return d;
}

DialogTemplate MakeSetAlarm() {
  // The texts and fields of the lower box read as one sentence, "Sound [beeps] beeps, separated by
  // [interval] milliseconds.", so a new wording has to fit around both fields. The hour, minute,
  // second and a.m./p.m. controls carry the same ids as in the Set Time dialog.
  DialogTemplate d;
  d.name = "set_alarm";
  d.caption = "Clock - set alarm ";
  d.x = 53;
  d.y = 53;
  d.cx = 124;
  d.cy = 116;
  d.controls = {
      {K::RadioButton, IDC_ALARM_ON, "Alarm on", 12, 8, 46, 10, true, true},
      {K::RadioButton, IDC_ALARM_OFF, "Alarm off", 64, 8, 50, 10, true},
      {K::Edit, IDC_HOUR, "", 10, 39, 18, 12, true, true},
      {K::Edit, IDC_MINUTE, "", 34, 39, 18, 12, true},
      {K::Edit, IDC_SECOND, "", 58, 39, 18, 12, true},
      {K::RadioButton, IDC_AM, "a.m.", 82, 35, 32, 10, true, true},
      {K::RadioButton, IDC_PM, "p.m.", 82, 46, 32, 10},
      {K::Edit, IDC_BEEPS, "", 38, 58, 26, 12, true, true},
      {K::Edit, IDC_INTERVAL, "", 12, 82, 26, 12, true},
      {K::PushButton, 2 /* Cancel */, "Cancel", 18, 101, 40, 13, true},
      {K::DefPushButton, 1 /* OK */, "OK", 66, 101, 40, 13, true},
      {K::StaticText, -1, ":", 30, 41, 4, 8},
      {K::StaticText, -1, ":", 54, 41, 4, 8},
      {K::StaticText, -1, "hrs.", 11, 30, 20, 8, false, false, IDC_HOUR},
      {K::StaticText, -1, "min.", 35, 30, 20, 8, false, false, IDC_MINUTE},
      {K::StaticText, -1, "sec.", 59, 30, 20, 8, false, false, IDC_SECOND},
      {K::StaticText, -1, "Sound", 12, 60, 24, 8},
      {K::StaticText, -1, "beeps,", 68, 60, 30, 8, false, false, IDC_BEEPS},
      {K::StaticText, -1, "separated by", 12, 72, 60, 8},
      {K::StaticText, -1, "milliseconds.", 42, 84, 60, 8, false, false, IDC_INTERVAL},
      {K::ShadeFrame, -1, "", 6, 4, 112, 18},
      {K::ShadeFrame, -1, "", 6, 26, 112, 72},
      {K::ShadeLine, -1, "", 6, 99, 112, 1},
  };
  return d;
}

// The hint, the fields and their labels in a shaded box, the buttons beside
// it behind a shaded line.
DialogTemplate MakeScreenSaverBox() {
  // The shaded line is upright here, 1 wide and 48 high. It stands at 140, between the box, which
  // ends at 139, and the buttons, which start at 142.
  DialogTemplate d;
  d.name = "scr_svr";
  d.caption = "Screen Saver";
  d.x = 19;
  d.y = 19;
  d.cx = 171;
  d.cy = 54;
  d.controls = {
      {K::Edit, IDC_SAVER_DELAY, "", 108, 19, 22, 12, true},
      {K::Edit, IDC_SAVER_CHANGE_TIME, "", 108, 34, 22, 12, true},
      {K::DefPushButton, 1 /* OK */, "OK", 142, 8, 27, 14, true},
      {K::PushButton, 2 /* Cancel */, "Cancel", 142, 30, 27, 14, true},
      {K::StaticText, -1, "Set delay to 0 to turn screen saver off", 5, 6, 133, 9},
      {K::StaticText, -1, "Delay (minutes)", 5, 21, 96, 9, false, false, IDC_SAVER_DELAY},
      {K::StaticText, -1, "Change time (seconds)", 5, 36, 96, 9, false, false,
       IDC_SAVER_CHANGE_TIME},
      {K::ShadeFrame, -1, "", 2, 3, 137, 48},
      {K::ShadeLine, -1, "", 140, 3, 1, 48},
  };
  return d;
}

}  // namespace

const DialogTemplate& SetTimeBox() {
  // A local static is built once, on the first call, even when several threads arrive together.
  // References to it stay good until the program ends.
  static const DialogTemplate setTime = MakeSetTime();
  return setTime;
}

const DialogTemplate& SetAlarmBox() {
  static const DialogTemplate setAlarm = MakeSetAlarm();
  return setAlarm;
}

const DialogTemplate& ScreenSaverBox() {
  static const DialogTemplate box = MakeScreenSaverBox();
  return box;
}

const DialogTemplate& AboutBox() {
  static const DialogTemplate about = MakeAboutBox();
  return about;
}

const DialogTemplate* FindDialogTemplate(std::string_view name) {
  // The array holds addresses, so no template is copied. Making it calls all four accessors, so
  // the first lookup builds every dialog, even for a name that matches none.
  for (const DialogTemplate* d :
       std::array{&SetTimeBox(), &SetAlarmBox(), &ScreenSaverBox(), &AboutBox()}) {
    // The match is exact, including case. The pointer is to a static object and must not be
    // deleted.
    if (d->name == name) return d;
  }
  return nullptr;
}

}  // namespace horalux
