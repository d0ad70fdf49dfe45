// Times a program's start as its user sees it: from the moment it is
// started to the first drawing on a window of its own that is mapped. It
// runs the program on the display it is given, which must have no window
// manager (top-level windows are then children of the root), watches the
// root for new windows, asks the server to report the first damage to
// each, and prints the milliseconds to the first damage of a mapped one.
// The program is ended once that is seen. Not part of the clock.
//
// usage: first_frame PROGRAM [ARGUMENT...]

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

double Milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_frame PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "first_frame: no X display\n");
    return 1;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
  if (!damage || !damage->present) {
    std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
    return 1;
  }
  xcb_discard_reply(connection, xcb_damage_query_version(connection, 1, 1).sequence);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, mask);
  xcb_discard_reply(connection, xcb_get_input_focus(connection).sequence);
  xcb_flush(connection);

  const double start = Milliseconds();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  std::set<xcb_window_t> mapped;
  double frame = -1;
  while (frame < 0) {
    xcb_generic_event_t* event = xcb_wait_for_event(connection);
    if (!event) break;
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_CREATE_NOTIFY) {
      const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
      const xcb_damage_damage_t id = xcb_generate_id(connection);
      xcb_damage_create(connection, id, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
      xcb_flush(connection);
    } else if (type == XCB_MAP_NOTIFY) {
      mapped.insert(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
    } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
      if (mapped.contains(notify->drawable)) frame = Milliseconds() - start;
    }
    std::free(event);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  if (frame < 0) {
    std::fprintf(stderr, "first_frame: the program drew nothing\n");
    return 1;
  }
  std::printf("%.1f\n", frame);
  return 0;
}
