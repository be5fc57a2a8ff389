#!/usr/bin/python3
"""The screen of an Xvfb started with -fbdir:
    screen_png.py <Xvfb_screen0> <png>                saves it as a PNG;
    screen_png.py <Xvfb_screen0> --ink <x> <y> <w> <h>  succeeds when text or lines are drawn in
                                                      that rectangle (a pixel darker than grey).

The frame buffer is an XWD file: a header of big-endian 32-bit words, the window's name, the
colour map, then the pixels in rows of bytes_per_line bytes."""
import struct
import sys

from PIL import Image


def screen(frame_file):
    with open(frame_file, "rb") as frame:
        data = frame.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, colour_count = header[11], header[12], header[19]
    if bits_per_pixel != 32:
        sys.exit(f"{frame_file}: {bits_per_pixel} bits a pixel; start Xvfb with a 24-bit screen")
    pixels = header_size + colour_count * 12
    byte_order = header[7]  # 0: least significant byte first
    raw_mode = "BGRX" if byte_order == 0 else "XRGB"
    return Image.frombuffer("RGB", (width, height), data[pixels:pixels + bytes_per_line * height],
                            "raw", raw_mode, bytes_per_line, 1)


def has_ink(image, left, top, width, height):
    region = image.crop((left, top, left + width, top + height)).convert("L")
    return min(region.getdata()) < 100


if __name__ == "__main__":
    if sys.argv[2] == "--ink":
        sys.exit(0 if has_ink(screen(sys.argv[1]), *map(int, sys.argv[3:7])) else 1)
    screen(sys.argv[1]).save(sys.argv[2])
