#!/usr/bin/python3
# A desktop's idle monitor on the session bus, for the tests of IDLEHOOK:
# "mutter MS" serves org.gnome.Mutter.IdleMonitor, whose GetIdletime gives
# MS milliseconds; "screensaver S" serves org.freedesktop.ScreenSaver, whose
# GetSessionIdleTime gives S seconds; "silent" owns GNOME's name and never
# answers a question. Prints "ready" once the name is owned.
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

kind, idle = sys.argv[1], int(sys.argv[2])
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()


class MutterIdleMonitor(dbus.service.Object):
    @dbus.service.method("org.gnome.Mutter.IdleMonitor", out_signature="t")
    def GetIdletime(self):
        return dbus.UInt64(idle)


class SilentIdleMonitor(dbus.service.Object):
    @dbus.service.method("org.gnome.Mutter.IdleMonitor", out_signature="t",
                         async_callbacks=("reply", "error"))
    def GetIdletime(self, reply, error):
        pass  # the answer never comes


class FreedesktopScreenSaver(dbus.service.Object):
    @dbus.service.method("org.freedesktop.ScreenSaver", out_signature="u")
    def GetSessionIdleTime(self):
        return dbus.UInt32(idle)


if kind == "silent":
    name = dbus.service.BusName("org.gnome.Mutter.IdleMonitor", bus)
    monitor = SilentIdleMonitor(bus, "/org/gnome/Mutter/IdleMonitor/Core")
elif kind == "mutter":
    name = dbus.service.BusName("org.gnome.Mutter.IdleMonitor", bus)
    monitor = MutterIdleMonitor(bus, "/org/gnome/Mutter/IdleMonitor/Core")
else:
    name = dbus.service.BusName("org.freedesktop.ScreenSaver", bus)
    monitor = FreedesktopScreenSaver(bus, "/org/freedesktop/ScreenSaver")
print("ready", flush=True)
GLib.MainLoop().run()
