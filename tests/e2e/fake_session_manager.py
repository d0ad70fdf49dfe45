#!/usr/bin/python3
# GNOME's session manager on the session bus, for the screen saver's tests:
# IsInhibited(flags) answers true while the file FLAG exists, and each call
# is written to standard output. Prints "ready" once the name is owned.
#
# usage: fake_session_manager.py FLAG
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

flag = sys.argv[1]
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()


class SessionManager(dbus.service.Object):
    @dbus.service.method("org.gnome.SessionManager", in_signature="u", out_signature="b")
    def IsInhibited(self, flags):
        held = os.path.exists(flag)
        print("IsInhibited %d %s" % (flags, held), flush=True)
        return held


name = dbus.service.BusName("org.gnome.SessionManager", bus)
manager = SessionManager(bus, "/org/gnome/SessionManager")
print("ready", flush=True)
GLib.MainLoop().run()
