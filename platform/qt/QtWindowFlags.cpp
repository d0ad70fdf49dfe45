#include "platform/qt/QtWindowFlags.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/qt/QtXcbConnection.h"

namespace horalux {

bool ApplyWindowFlags(QWidget* window, Qt::WindowFlags flags) {
  if (!window || flags == window->windowFlags()) return false;
  if (QWindow* handle = window->windowHandle()) {
    // Telling the window system directly changes a shown window in place.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    window->setWindowFlags(flags);
  }
  return true;
}

void SetStaysOnTop(QWidget* window, bool on) {
  if (!window) return;
  ApplyWindowFlags(window, window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
}

namespace {

// The few calls of libxcb the question needs, looked up at run time: Qt's
// X11 connection is xcb's, and the clock links no X library itself.
struct Xcb {
  using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t,
                                                  const char*);
  using InternAtomReply = xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t,
                                                       xcb_generic_error_t**);
  using GetSetup = const xcb_setup_t* (*)(xcb_connection_t*);
  using RootsIterator = xcb_screen_iterator_t (*)(const xcb_setup_t*);
  using GetProperty = xcb_get_property_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t,
                                                    xcb_atom_t, xcb_atom_t, uint32_t, uint32_t);
  using GetPropertyReply = xcb_get_property_reply_t* (*)(xcb_connection_t*,
                                                         xcb_get_property_cookie_t,
                                                         xcb_generic_error_t**);
  using PropertyValue = void* (*)(const xcb_get_property_reply_t*);
  using PropertyLength = int (*)(const xcb_get_property_reply_t*);

  Xcb() {
    void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    internAtom = reinterpret_cast<InternAtom>(dlsym(library, "xcb_intern_atom"));
    internAtomReply = reinterpret_cast<InternAtomReply>(dlsym(library, "xcb_intern_atom_reply"));
    getSetup = reinterpret_cast<GetSetup>(dlsym(library, "xcb_get_setup"));
    rootsIterator = reinterpret_cast<RootsIterator>(dlsym(library, "xcb_setup_roots_iterator"));
    getProperty = reinterpret_cast<GetProperty>(dlsym(library, "xcb_get_property"));
    getPropertyReply = reinterpret_cast<GetPropertyReply>(dlsym(library, "xcb_get_property_reply"));
    propertyValue = reinterpret_cast<PropertyValue>(dlsym(library, "xcb_get_property_value"));
    propertyLength =
        reinterpret_cast<PropertyLength>(dlsym(library, "xcb_get_property_value_length"));
  }
  bool Usable() const {
    return internAtom && internAtomReply && getSetup && rootsIterator && getProperty &&
           getPropertyReply && propertyValue && propertyLength;
  }
  xcb_atom_t Atom(xcb_connection_t* c, const char* name) const {
    xcb_intern_atom_reply_t* reply = internAtomReply(
        c, internAtom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  InternAtom internAtom = nullptr;
  InternAtomReply internAtomReply = nullptr;
  GetSetup getSetup = nullptr;
  RootsIterator rootsIterator = nullptr;
  GetProperty getProperty = nullptr;
  GetPropertyReply getPropertyReply = nullptr;
  PropertyValue propertyValue = nullptr;
  PropertyLength propertyLength = nullptr;
};

// The name the window manager gives itself on the window the root names
// as its own (_NET_SUPPORTING_WM_CHECK); empty where it names none.
std::string WindowManagerName(const Xcb& xcb, xcb_connection_t* c, xcb_window_t root) {
  const xcb_atom_t check = xcb.Atom(c, "_NET_SUPPORTING_WM_CHECK");
  const xcb_atom_t name = xcb.Atom(c, "_NET_WM_NAME");
  const xcb_atom_t utf8 = xcb.Atom(c, "UTF8_STRING");
  if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return {};
  xcb_get_property_reply_t* reply =
      xcb.getPropertyReply(c, xcb.getProperty(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  xcb_window_t wm = XCB_WINDOW_NONE;
  if (reply && reply->format == 32 && xcb.propertyLength(reply) >= 4)
    wm = *static_cast<const xcb_window_t*>(xcb.propertyValue(reply));
  std::free(reply);
  if (wm == XCB_WINDOW_NONE) return {};
  reply = xcb.getPropertyReply(c, xcb.getProperty(c, 0, wm, name, utf8, 0, 64), nullptr);
  std::string text;
  if (reply && reply->format == 8)
    text.assign(static_cast<const char*>(xcb.propertyValue(reply)),
                static_cast<std::size_t>(xcb.propertyLength(reply)));
  std::free(reply);
  return text;
}

// The application's X connection and its first screen's root window, with
// the functions of xcb; none off X11 or where xcb cannot be used.
struct X11Root {
  const Xcb& xcb;
  xcb_connection_t* c;
  xcb_window_t root;
};

std::optional<X11Root> ApplicationRoot() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  xcb_connection_t* c = QtXcbConnection();
  static const Xcb xcb;
  if (!c || !xcb.Usable()) return std::nullopt;
  const xcb_screen_iterator_t screens = xcb.rootsIterator(xcb.getSetup(c));
  if (!screens.data) return std::nullopt;
  return X11Root{xcb, c, screens.data->root};
}

}  // namespace

bool WindowManagerKeepsOldFrames() {
  const std::optional<X11Root> x = ApplicationRoot();
  if (!x) return false;
  // Weston's window manager for XWayland leaves a shown window's old frame
  // on the screen when its decoration is taken away or given back; no
  // property tells that, so it is known by the name it gives itself.
  return WindowManagerName(x->xcb, x->c, x->root) == "Weston WM";
}

bool DesktopKeepsWindowsOnTop() {
  const std::optional<X11Root> x = ApplicationRoot();
  if (!x) return false;
  const Xcb& xcb = x->xcb;
  xcb_connection_t* c = x->c;
  const xcb_atom_t supported = xcb.Atom(c, "_NET_SUPPORTED");
  const xcb_atom_t above = xcb.Atom(c, "_NET_WM_STATE_ABOVE");
  if (supported == XCB_ATOM_NONE || above == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* reply = xcb.getPropertyReply(
      c, xcb.getProperty(c, 0, x->root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
  bool found = false;
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb.propertyValue(reply));
    const int count = xcb.propertyLength(reply) / 4;
    for (int i = 0; i < count && !found; ++i) found = atoms[i] == above;
  }
  std::free(reply);
  return found;
}

}  // namespace horalux
