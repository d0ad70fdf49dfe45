/*
 * Puts a message into one line, file name first, leaving out line and column when there is no
 * position.
 */
#include "tools/clkc/SourceMessage.h"

namespace horalux {

std::string SourceMessage::Format(std::string_view fileName, bool warning) const {
  std::string line(fileName);
  if (where) line += ":" + std::to_string(where->line) + ":" + std::to_string(where->column);
  line += ": ";
  if (warning) line += "warning: ";
  return line + text;
}

}  // namespace horalux
