#pragma once

// A dialog as a resource: its caption, place and size in dialog units, and its
// controls in template order, which is also the tab order. The platform builds
// a real dialog from it, scaling dialog units to its font.

#include <string>
#include <vector>

namespace horalux {

enum class ControlKind {
  Edit,  // single-line edit field with a border
  PushButton,
  DefPushButton,  // the button that Enter presses
  RadioButton,    // automatic radio button
  StaticText,     // left-aligned text
  Icon,           // an icon resource, named by text
  ShadeFrame,     // a shaded box around other controls
  ShadeLine,      // a shaded horizontal or vertical line
};

struct ControlTemplate {
  ControlKind kind = ControlKind::StaticText;
  int id = -1;  // -1 for controls the program never addresses
  std::string text;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  bool tabStop = false;
  bool group = false;  // starts a group of controls
  // For a static text, the id of the field it names, which a screen reader
  // then reads with the field; -1 for none.
  int labelFor = -1;
};

struct DialogTemplate {
  std::string name;
  std::string caption;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::vector<ControlTemplate> controls;
};

}  // namespace horalux
