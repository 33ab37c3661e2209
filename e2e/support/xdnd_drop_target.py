# A window that takes file drops the way music programs on X11 do (XDND,
# version 5, asking for text/uri-list), for the tests of dragging out of the app.
#   python3 xdnd_drop_target.py X Y WIDTH HEIGHT
# Prints one line per step: "ready", "over <types>" at the first position
# message of a drag, and "dropped <JSON of the uri-list text>" once it has the
# data; then it answers the drop and goes on waiting.
import json
import sys

from Xlib import X, Xatom, display, protocol

XDND_VERSION = 5
URI_LIST = 'text/uri-list'

d = display.Display()
atom = d.intern_atom
x, y, width, height = (int(v) for v in sys.argv[1:5])
screen = d.screen()
win = screen.root.create_window(
    x, y, width, height, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
    background_pixel=screen.white_pixel, event_mask=X.PropertyChangeMask)
win.set_wm_name('vantix test drop target')
win.change_property(atom('XdndAware'), Xatom.ATOM, 32, [XDND_VERSION])
win.map()
d.sync()


def say(line):
    print(line, flush=True)


def reply(source, kind, data):
    words = [win.id] + data + [0] * (4 - len(data))
    message = protocol.event.ClientMessage(window=source, client_type=atom(kind), data=(32, words))
    source.send_event(message)
    d.flush()


def atom_names(ids):
    return [d.get_atom_name(a) for a in ids if a != X.NONE]


say('ready')
offered = []
seen_position = False
source = None
while True:
    event = d.next_event()
    if event.type == X.ClientMessage:
        kind = d.get_atom_name(event.client_type)
        data = event.data[1]
        source = d.create_resource_object('window', data[0])
        if kind == 'XdndEnter':
            if data[1] & 1:
                types = source.get_full_property(atom('XdndTypeList'), Xatom.ATOM)
                offered = atom_names(types.value if types else [])
            else:
                offered = atom_names(data[2:5])
            seen_position = False
        elif kind == 'XdndPosition':
            if not seen_position:
                say('over ' + ' '.join(offered))
                seen_position = True
            accepts = URI_LIST in offered
            reply(source, 'XdndStatus', [1 if accepts else 0, 0, 0, atom('XdndActionCopy') if accepts else X.NONE])
        elif kind == 'XdndLeave':
            offered = []
        elif kind == 'XdndDrop':
            win.convert_selection(atom('XdndSelection'), atom(URI_LIST), atom('VANTIX_DROP'), data[2])
            d.flush()
    elif event.type == X.SelectionNotify and source is not None:
        received = b''
        if event.property != X.NONE:
            value = win.get_full_property(event.property, X.AnyPropertyType)
            received = bytes(value.value) if value else b''
        say('dropped ' + json.dumps(received.decode('utf-8', 'replace')))
        reply(source, 'XdndFinished', [1 if received else 0, atom('XdndActionCopy')])
        source = None
