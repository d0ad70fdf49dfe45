#!/usr/bin/env python3
"""Counts the beeps in a recording of raw signed 16-bit mono samples.

A beep starts where the sound's level, over frames of 5 ms, rises from
below a tenth of the recording's peak to above a third of it, or jumps to
three times the level of the frame before (a beep that cut the last one
before it had faded). Prints one line:

  beeps=N spacing=MIN..MAX peak=P sound=S starts=T1,T2,...

with the spacing between the starts of successive beeps in seconds, the
peak as a fraction of full scale, S the seconds from the first beep's start
to the last frame above a hundredth of full scale, and the starts in
seconds from the start of the recording.

usage: count_beeps.py FILE [RATE]
"""
import array
import sys

path = sys.argv[1]
rate = int(sys.argv[2]) if len(sys.argv) > 2 else 44100
samples = array.array('h')
with open(path, 'rb') as f:
    samples.frombytes(f.read())
if sys.byteorder != 'little':
    samples.byteswap()

frame = rate // 200
levels = []
for start in range(0, len(samples) - frame + 1, frame):
    levels.append(max(abs(s) for s in samples[start:start + frame]) / 32768.0)
peak = max(levels, default=0.0)

starts = []
if peak > 0.01:
    low, high = peak / 10, peak / 3
    armed = True
    for i, level in enumerate(levels):
        if armed and level > high:
            starts.append(i)
            armed = False
        elif level < low:
            armed = True
        elif not armed and i > 0 and level > 3 * levels[i - 1] and levels[i - 1] < high:
            # A new beep that cut the last one before it had faded.
            starts.append(i)
last = max((i for i, level in enumerate(levels) if level > 0.01), default=0)
gaps = [(b - a) * frame / rate for a, b in zip(starts, starts[1:])]
sound = (last - starts[0] + 1) * frame / rate if starts else 0.0
spacing = f'{min(gaps):.3f}..{max(gaps):.3f}' if gaps else '-'
times = ','.join(f'{i * frame / rate:.3f}' for i in starts)
print(f'beeps={len(starts)} spacing={spacing} peak={peak:.3f} sound={sound:.2f} starts={times}')
