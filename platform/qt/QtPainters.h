#pragma once

// Who draws into the client image. An image has one painter at a time:
// while the paint step runs (for the window or for its icon), the device
// contexts opened inside it record what they draw, or share the step's
// painter; outside it they share one painter on the image, which lives
// while any of them is open and goes before anything else paints there.

#include <QImage>
#include <QPainter>
#include <memory>

namespace horalux {

struct QtPaintRecording;

class QtPainters {
 public:
  // Whether the procedure's paint step runs; and whether it paints the icon
  // (the window counts as minimised then).
  bool InStep() const { return inStep_; }
  bool PaintsIcon() const { return paintsIcon_; }
  void BeginStep(bool icon) {
    inStep_ = true;
    paintsIcon_ = icon;
    dc_.reset();
  }
  void EndStep() {
    inStep_ = false;
    paintsIcon_ = false;
    step_ = nullptr;
    recording_ = nullptr;
  }
  // The recording the step makes while its procedure paints; null outside.
  void SetRecording(QtPaintRecording* recording) { recording_ = recording; }
  QtPaintRecording* Recording() const { return recording_; }
  // The painter the step draws with; null outside.
  void SetStepPainter(QPainter* painter) { step_ = painter; }

  // Whether a device context would need a painter made on the image.
  bool NeedsShared() const { return !step_ && !dc_; }
  // The painter a device context draws with: the step's inside it, else
  // the shared one on image (null while there is no image).
  QPainter* ForDeviceContext(QImage& image) {
    if (step_) return step_;
    if (!dc_) {
      if (image.isNull()) return nullptr;
      dc_ = std::make_unique<QPainter>(&image);
    }
    return dc_.get();
  }
  // The image is made anew or goes: the device contexts take a painter on
  // the new one when next they draw.
  void DropShared() { dc_.reset(); }
  void Opened() { ++open_; }
  void Closed() {
    if (open_ > 0 && --open_ == 0) dc_.reset();
  }

 private:
  bool inStep_ = false;
  bool paintsIcon_ = false;
  QtPaintRecording* recording_ = nullptr;
  QPainter* step_ = nullptr;
  std::unique_ptr<QPainter> dc_;
  int open_ = 0;
};

}  // namespace horalux
