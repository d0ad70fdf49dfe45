#pragma once

// A window that exists only for the tools: a client area of a given
// size, never shown, that draws through GetDC onto whatever surface the
// tool paints on, so that the hands land on the same picture or dump as the
// face, in the order the clock draws them. Everything else a window does is
// remembered where a design could ask for it and ignored otherwise.

#include <memory>
#include <string>

#include "framework/Window.h"

namespace horalux {

class OfflineWindow final : public Window {
 public:
  OfflineWindow(int width, int height) : client_{0, 0, width, height} {}

  // Where GetDC draws from now on; the surface must outlive the drawing.
  void SetTarget(DrawingSurface* target) { target_ = target; }

  void SetCaption(const std::string& text) override { caption_ = text; }
  std::string Caption() const override { return caption_; }
  void SetStyle(std::uint32_t style) override { style_ = style; }
  std::uint32_t Style() const override { return style_; }

  MenuHandle LoadMenu(std::string_view) override { return 0; }
  void SetMenu(MenuHandle) override {}
  void DrawMenuBar() override {}
  void CheckMenuItem(int, bool) override {}
  void TrackPopupMenu(MenuHandle, Point) override {}
  bool CanStayOnTop() const override { return true; }

  Rect ClientRect() const override { return client_; }
  Rect WindowRect() const override { return client_; }
  void MoveWindow(int, int, int, int, bool) override {}

  void Show(ShowCommand) override {}
  bool IsIconic() const override { return false; }
  bool IsZoomed() const override { return false; }
  void SetTopmost(bool) override {}
  bool FlashWindow(bool) override { return false; }
  void UpdateIcon() override {}
  void SetBackgroundColor(ColorRef) override {}

  void InvalidateRect(std::optional<Rect>, bool) override {}
  void UpdateWindow() override {}
  void ValidateRect(std::optional<Rect>) override {}
  // A surface that hands every call on to the target, or draws nowhere when
  // there is none.
  std::unique_ptr<DrawingSurface> GetDC() override;

  bool SetTimer(int, unsigned) override { return false; }
  bool SetSecondTimer(int, SecondTimerPace) override { return false; }
  void KillTimer(int) override {}
  void PostMessage(MessageId) override {}
  std::intptr_t DefaultProcessing(const Message&) override { return 0; }
  void Destroy() override {}

 private:
  Rect client_;
  std::string caption_;
  std::uint32_t style_ = 0;
  DrawingSurface* target_ = nullptr;
};

}  // namespace horalux
