#!/usr/bin/python3
# Another peer on the session bus flooding a connection with unicast
# signals, for the tests of IDLEHOOK: "signal_flood.py PID COUNT" finds the
# one connection of process PID and sends it COUNT signals of 1 KiB, as
# fast as the bus takes them. Prints "sent" at the end.
import sys

import dbus
import dbus.lowlevel

pid, count = int(sys.argv[1]), int(sys.argv[2])
bus = dbus.SessionBus()
daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
target = None
for name in daemon.ListNames(dbus_interface="org.freedesktop.DBus"):
    if not name.startswith(":") or name == bus.get_unique_name():
        continue
    try:
        owner = daemon.GetConnectionUnixProcessID(name, dbus_interface="org.freedesktop.DBus")
    except dbus.DBusException:
        continue
    if owner == pid:
        target = name
if target is None:
    sys.exit("no connection of process %d on the bus" % pid)
payload = "x" * 1024
for i in range(count):
    message = dbus.lowlevel.SignalMessage("/flood", "org.example.Flood", "Junk")
    message.set_destination(target)
    message.append(payload)
    bus.send_message(message)
    if i % 1000 == 0:
        bus.flush()
bus.flush()
print("sent", flush=True)
