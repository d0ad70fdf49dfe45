#pragma once

// The open-file dialog. It lists the files whose names match the pattern
// whatever their letter case ("*.CLK" lists default.clk), lets the user
// browse, and hands back the path chosen. It never moves the process's
// current directory.

#include <QFileDialog>
#include <memory>
#include <optional>
#include <string>

namespace horalux {

// The dialog, not yet shown, starting in the current directory. The
// pattern is one or more wildcard patterns separated by ';' or spaces.
std::unique_ptr<QFileDialog> MakeOpenFileDialog(QWidget* owner, const std::string& pattern,
                                                bool topmost);

// Runs the dialog modally: the chosen file, or none when cancelled.
std::optional<std::string> RunOpenFileDialog(QWidget* owner, const std::string& pattern,
                                             bool topmost);

}  // namespace horalux
