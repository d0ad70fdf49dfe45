#!/usr/bin/env python3
"""Reads the clock through AT-SPI, as a screen reader does, and checks it.

Finds the application of the given process id on the accessibility bus and
prints the tree of its main window; checks that it holds one menu bar, and a
face named "Clock" whose value reads the time. Then opens the three settings
dialogs from the menu, one after another, prints the tree of each, and
checks that every text field is labelled by a label and every radio button
reads as a radio button. Exits 1 after the first failure, saying what.

usage: atspi_tree.py PID
"""
import datetime
import sys
import time

import warnings

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)
pid = int(sys.argv[1])


def fail(text):
    print('FAIL: ' + text, file=sys.stderr)
    sys.exit(1)


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def walk(node, depth=0, out=None):
    out = [] if out is None else out
    out.append((depth, node))
    for child in children(node):
        if child is not None:
            walk(child, depth + 1, out)
    return out


def describe(node):
    role = node.get_role_name()
    text = f'[{role}] "{node.get_name()}"'
    description = node.get_description()
    if description:
        text += f' description="{description}"'
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names = [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
            text += f' labelled-by={names}'
    value = node.get_value_iface() if hasattr(node, 'get_value_iface') else None
    if value is not None:
        text += f' value={value.get_current_value():g}'
    return text


def print_tree(title, node):
    print(title)
    for depth, n in walk(node):
        print('  ' * (depth + 1) + describe(n))


def application():
    for _ in range(100):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    fail(f'no application of process {pid} on the accessibility bus')


def window_named(app, prefix):
    for _ in range(100):
        for w in children(app):
            if w is not None and w.get_name().startswith(prefix):
                return w
        time.sleep(0.1)
    return None


app = application()
main = window_named(app, 'HORALUX   Clock')
if main is None:
    fail('no main window: ' + str([w.get_name() for w in children(app)]))
print_tree('main window:', main)
nodes = [n for _, n in walk(main)]
bars = [n for n in nodes if n.get_role() == Atspi.Role.MENU_BAR]
if len(bars) != 1:
    fail(f'{len(bars)} menu bars, not one')
faces = [n for n in nodes if n.get_name() == 'Clock']
if len(faces) != 1:
    fail(f'{len(faces)} objects named "Clock", not one')
face = faces[0]
now = datetime.datetime.now()
said = face.get_description()
# The value is read on demand: the minute now, or the one just gone.
minutes = {(now - datetime.timedelta(minutes=m)).strftime('%H:%M') for m in (0, 1)}
minutes |= {(now - datetime.timedelta(minutes=m)).strftime('%-I:%M') for m in (0, 1)}
if not any(m in said for m in minutes):
    fail(f'the face reads "{said}", not the time ({sorted(minutes)})')
value = face.get_value_iface()
seconds = now.hour * 3600 + now.minute * 60 + now.second
if value is None or abs(value.get_current_value() - seconds) > 5:
    fail('the face has no value of the seconds since midnight')


def menu_item(name):
    for n in walk(bars[0]):
        if n[1].get_name() == name:
            return n[1]
    fail(f'no menu item "{name}"')


def press(node):
    action = node.get_action_iface()
    if action is None:
        fail(f'"{node.get_name()}" has no action')
    for i in range(action.get_n_actions()):
        if action.get_action_name(i) in ('press', 'click', 'Press', 'activate'):
            action.do_action(i)
            return
    action.do_action(0)


for item, caption in (('Set Time...', 'Clock - set time'), ('Set Alarm...', 'Clock - set alarm'),
                      ('Screen Saver...', 'Screen Saver')):
    press(menu_item(item))
    dialog = window_named(app, caption)
    if dialog is None:
        fail(f'{item} opened no dialog "{caption}"')
    # The dialog's tree is read once it is whole: its buttons come last.
    for _ in range(100):
        nodes = [n for _, n in walk(dialog)]
        if any(n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == 'Cancel' for n in nodes):
            break
        time.sleep(0.1)
    print_tree(f'dialog "{caption}":', dialog)
    fields = [n for n in nodes if n.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY)]
    if not fields:
        fail(f'"{caption}" has no text fields')
    for field in fields:
        labels = [r for r in field.get_relation_set()
                  if r.get_relation_type() == Atspi.RelationType.LABELLED_BY]
        if not labels or not field.get_name():
            fail(f'a field of "{caption}" has no label: {describe(field)}')
    checks = [n for n in nodes if n.get_role() == Atspi.Role.CHECK_BOX]
    if checks:
        fail(f'"{caption}" has check boxes: {[describe(n) for n in checks]}')
    cancel = [n for n in nodes if n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == 'Cancel']
    if not cancel:
        fail(f'"{caption}" has no Cancel button')
    if caption != 'Screen Saver':
        radios = [n for n in nodes if n.get_role() == Atspi.Role.RADIO_BUTTON]
        if len(radios) < 2:
            fail(f'"{caption}" has {len(radios)} radio buttons')
    press(cancel[0])
    for _ in range(50):
        if not any(w is not None and w.get_name().startswith(caption) for w in children(app)):
            break
        time.sleep(0.1)
print('AT-SPI: one menu bar, the face "Clock" reads the time, every dialog field labelled')
