#!/usr/bin/env python3
"""What a desktop session puts on an X server, for the window tests, through Xlib itself.

    x11_desktop.py wait-wm <seconds>      waits until a window manager owns the screen's WM
                                          selection and names itself (_NET_SUPPORTING_WM_CHECK)
    x11_desktop.py xsettings <scale>      serves the desktop's settings (XSETTINGS) with that
                                          window scale and its DPI, as a desktop's settings daemon
                                          does; prints "ready" once they are there, then serves
                                          until it is ended
"""
import ctypes
import struct
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]


PROP_MODE_REPLACE = 0
XA_STRING = 31
XA_WINDOW = 33


def open_display():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11_desktop: no display")
    return display


def atom(display, name):
    return x11.XInternAtom(display, name.encode(), 0)


def window_property(display, window, name, kind):
    actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, atom(display, name), 0, 1, 0, kind, ctypes.byref(actual_type),
                              ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or not data.value:
        return None
    value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value > 0 else None
    x11.XFree(data)
    return value


def wait_wm(seconds):
    """The window manager is ready once it owns WM_S0 and has named its check window on the root."""
    display = open_display()
    root = x11.XDefaultRootWindow(display)
    selection = atom(display, "WM_S0")
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if x11.XGetSelectionOwner(display, selection) and window_property(
                display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW):
            return 0
        time.sleep(0.02)
    return 1


def xsettings(scale):
    """The XSETTINGS manager's property: little-endian, serial 1, two integer settings."""
    display = open_display()
    root = x11.XDefaultRootWindow(display)
    owner = x11.XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0)
    values = [("Gdk/WindowScalingFactor", scale), ("Xft/DPI", 96 * scale * 1024)]
    data = struct.pack("<B3xII", 0, 1, len(values))
    for name, value in values:
        raw = name.encode()
        data += struct.pack("<BxH", 0, len(raw)) + raw + b"\0" * (-len(raw) % 4) + struct.pack("<Ii", 1, value)
    settings_atom = atom(display, "_XSETTINGS_SETTINGS")
    x11.XChangeProperty(display, owner, settings_atom, settings_atom, 8, PROP_MODE_REPLACE, data, len(data))
    # The resource database that toolkits reading "Xft.dpi" look at.
    resources = ("Xft.dpi:\t%d\n" % (96 * scale)).encode()
    x11.XChangeProperty(display, root, atom(display, "RESOURCE_MANAGER"), XA_STRING, 8, PROP_MODE_REPLACE,
                        resources, len(resources))
    x11.XSetSelectionOwner(display, atom(display, "_XSETTINGS_S0"), owner, 0)
    x11.XSync(display, 0)
    print("ready", flush=True)
    event = ctypes.create_string_buffer(192)
    while True:
        x11.XNextEvent(display, event)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "wait-wm":
        sys.exit(wait_wm(float(sys.argv[2])))
    if len(sys.argv) == 3 and sys.argv[1] == "xsettings":
        sys.exit(xsettings(int(sys.argv[2])))
    sys.exit(__doc__)
