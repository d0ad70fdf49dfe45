#!/usr/bin/env python3
"""Writes a horal.dat for the scripts that run the real clock.

The record is 147 bytes: the window at the place and size given, the
design default.clk, title bar and always-on-top on, the alarm at 12:00:00 AM
and off, 5 beeps 500 ms apart, no time setting learned yet, Correction 0,
and the second hand and the screen saver's delay and change time as given.

usage: write_settings.py FILE [--window X,Y,W,H] [--second-hand 0|1]
                              [--saver DELAY,CHANGE]
                              [--alarm H,M,S,BEEPS,INTERVAL]

--alarm turns the alarm on at H:M:S (24-hour) with BEEPS beeps INTERVAL ms
apart.
"""
import argparse
import struct


def numbers(count):
    def parse(text):
        values = [int(v) for v in text.split(',')]
        if len(values) != count:
            raise argparse.ArgumentTypeError(f'{count} numbers separated by commas')
        return values
    return parse


parser = argparse.ArgumentParser()
parser.add_argument('file')
parser.add_argument('--window', type=numbers(4), default=[50, 50, 350, 350])
parser.add_argument('--second-hand', type=int, choices=[0, 1], default=1)
parser.add_argument('--saver', type=numbers(2), default=[99, 10],
                    help='delay in minutes, change time in seconds')
parser.add_argument('--alarm', type=numbers(5), default=None,
                    help='hour, minute, second, beeps, interval in ms')
args = parser.parse_args()

r = bytearray(147)
struct.pack_into('<hhhh', r, 0, *args.window)        # window
r[20] = 1                                             # no setting yet
r[24:35] = b'default.clk'                             # clock file
r[109] = args.second_hand                             # second hand
r[112] = 1                                            # title bar
r[113] = 1                                            # always on top
struct.pack_into('<iii', r, 115, 12, 0, 0)            # alarm 12:00:00 AM
r[127] = 1                                            # AM (AlarmOn, at 114, stays 0)
struct.pack_into('<ii', r, 128, 5, 500)               # beeps, interval
if args.alarm:
    hour, minute, second, beeps, interval = args.alarm
    r[114] = 1                                        # alarm on
    struct.pack_into('<iii', r, 115, hour, minute, second)
    r[127] = 1 if hour < 12 else 0
    struct.pack_into('<ii', r, 128, beeps, interval)
struct.pack_into('<ii', r, 137, *args.saver)          # saver delay, change time
with open(args.file, 'wb') as out:
    out.write(r)
