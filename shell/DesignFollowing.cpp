// The clock follows its design file: a design author recompiles, and the
// new design is on show at once, without a restart. A file that does not
// read (a compiler halfway, an author's mistake) keeps the last good design
// on show and is reported once, on standard error and in the caption, with
// no message box in the author's way.

#include <iostream>

#include "design/ClockDesign.h"
#include "shell/ClockWindow.h"

namespace horalux {

void ClockWindow::FollowDesignFile() {
  followedFile_ = settings_.ClockFileName();
  designReport_.clear();
  platform_.WatchFile(followedFile_);
}

void ClockWindow::OnDesignFileChanged() {
  // Screen-saver mode shows the queue's designs; leaving it loads the
  // user's design afresh anyway.
  if (followedFile_.empty() || saverActive_ || followedFile_ != settings_.ClockFileName()) return;
  LoadedDesign loaded = LoadDesignFile(followedFile_, UnusedParts::Drop);
  if (!loaded) {
    const std::string report =
        "The design " + followedFile_ +
        " could not be read, the last good design stays: " + loaded.error().Message();
    // The same fault is told once, however often the file is saved with it.
    if (report == designReport_) return;
    designReport_ = report;
    std::cerr << report << '\n';
    if (!window_->IsIconic())
      window_->SetCaption(NormalCaption() + " - " + loaded.error().Message());
    return;
  }
  const CursorShape previous = BeginWait();
  designReport_.clear();
  design_ = std::move(*loaded);
  SetDesignBackground();
  design_->SetupHands(*window_, platform_);
  design_->Resize(*window_);
  window_->InvalidateRect(std::nullopt, true);
  if (!window_->IsIconic()) window_->SetCaption(NormalCaption());
  EndWait(previous);
}

}  // namespace horalux
