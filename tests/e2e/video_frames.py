#!/usr/bin/env python3
"""Describes each frame of a video for the end-to-end tests, one line per frame:

    INDEX BACKGROUND MARKED LEFT TOP RIGHT BOTTOM

BACKGROUND names the colour at the frame's top-left corner (blue, green, yellow or other), read
a few pixels in; MARKED counts the pixels of the pen's red, and LEFT..BOTTOM bound them (all
-1 when there are none). Usage: video_frames.py VIDEO [FPS]
"""
import subprocess
import sys

NAMED = {"blue": (0x33, 0x66, 0xCC), "green": (0x22, 0xAA, 0x44), "yellow": (0xEE, 0xCC, 0x22)}
PEN = (0xFF, 0x1F, 0x1F)


def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def size_of(video):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height", "-of", "csv=p=0", video],
                         check=True, capture_output=True, text=True).stdout.strip()
    width, height = out.split(",")[:2]
    return int(width), int(height)


def main():
    video = sys.argv[1]
    fps = sys.argv[2] if len(sys.argv) > 2 else "10"
    width, height = size_of(video)
    frame_bytes = width * height * 3
    decoder = subprocess.Popen(["ffmpeg", "-v", "error", "-i", video, "-vf", f"fps={fps}", "-f",
                                "rawvideo", "-pix_fmt", "rgb24", "-"], stdout=subprocess.PIPE)
    index = 0
    while True:
        frame = decoder.stdout.read(frame_bytes)
        if len(frame) < frame_bytes:
            break
        corner = tuple(frame[(4 * width + 4) * 3:(4 * width + 4) * 3 + 3])
        background = next((name for name, colour in NAMED.items() if near(corner, colour, 40)),
                          "other")
        count, left, top, right, bottom = 0, -1, -1, -1, -1
        for y in range(height):
            row = frame[y * width * 3:(y + 1) * width * 3]
            for x in range(width):
                r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
                # The pen's red after H.264's colour subsampling: clearly red, little else.
                if r > 180 and g < 110 and b < 110:
                    count += 1
                    left = x if left < 0 else min(left, x)
                    right = max(right, x)
                    top = y if top < 0 else top
                    bottom = y
        print(index, background, count, left, top, right, bottom)
        index += 1
    decoder.wait()


if __name__ == "__main__":
    main()
