#!/usr/bin/env python3
"""Turns the frame benchmark's raw records into its table.

usage: frames_table.py WORK_FOLDER SETTLE_SECONDS "VARIANTS" "LEVELS"
"""
import glob
import os
import statistics
import sys

TASKS = [(10, "timer"), (20, "input"), (100, "game"), (500, "player"), (510, "enemy AI"), (520, "tower AI"),
         (530, "movement"), (5000, "render"), (10000, "video")]
NON_DRAWING = {10, 20, 100, 500, 510, 520, 530}

DSO_GROUPS = [
    ("game", lambda d: d.startswith("vornWin") or d.startswith("vorn_")),
    ("C++rt", lambda d: d.startswith(("libstdc++", "libgcc_s", "libm.", "libm-"))),
    ("libc", lambda d: d.startswith("libc.") or d.startswith("libc-") or d.startswith("ld-linux")),
    ("Mesa", lambda d: d.startswith(("swrast_dri", "libgallium", "libGL", "libglapi", "libLLVM", "libGLU", "libglut",
                                     "libGLEW", "[JIT]", "[unknown]", "perf-", "libdrm", "libexpat", "libz"))),
    ("X", lambda d: d.startswith(("libX", "libxcb", "libxshm"))),
    ("SDL", lambda d: d.startswith("libSDL")),
    ("kernel", lambda d: d.startswith("[kernel")),
]

GL_GROUPS = [
    ("creation and upload (must be 0 in a steady frame)",
     ("glGenLists", "glNewList", "glEndList", "glDeleteLists", "glGenTextures", "glDeleteTextures", "glTexImage",
      "glCompressedTexImage", "glCompileShader", "glCreateShader", "glShaderSource", "glLinkProgram", "glBufferData",
      "glGenBuffers")),
    ("immediate-mode models, terrain quads, particles",
     ("glBegin", "glEnd", "glVertex", "glNormal", "glTexCoord", "glMultiTexCoord", "glColor")),
    ("display lists (terrain, water, towers, glyphs)", ("glCallList", "glListBase")),
    ("matrices, camera and viewport",
     ("glMatrixMode", "glLoadIdentity", "glLoadMatrix", "glPushMatrix", "glPopMatrix", "glTranslate", "glRotate",
      "glScale", "glMultMatrix", "glViewport", "glOrtho", "glFrustum")),
    ("textures and shadow-map copy",
     ("glBindTexture", "glActiveTexture", "glTexParameter", "glCopyTexSubImage", "glTexEnv", "glTexGen")),
    ("lighting, material and fixed state",
     ("glEnable", "glDisable", "glBlendFunc", "glColorMask", "glStencil", "glDepth", "glCullFace", "glShadeModel",
      "glPolygonMode", "glClipPlane", "glAlphaFunc", "glLight", "glMaterial", "glColorMaterial", "glHint",
      "glPushAttrib", "glPopAttrib", "glLineWidth", "glPointSize")),
    ("clear, depth read-back, pixels and swap",
     ("glClear", "glReadPixels", "glDrawPixels", "glWindowPos", "glRasterPos", "glXSwapBuffers", "glFlush",
      "glFinish", "glBitmap")),
    ("queries", ("glGet", "glIsEnabled", "glIsList", "glXGet", "glXQuery", "glXMakeCurrent")),
]


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    index = min(len(ordered) - 1, max(0, int(round(fraction * (len(ordered) - 1)))))
    return ordered[index]


def read_record(path):
    passes, facts = [], {}
    if not os.path.exists(path):
        return passes, facts
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "pass":
                tasks = {}
                for item in parts[5:]:
                    priority, ns = item.split(":")
                    tasks[int(priority)] = tasks.get(int(priority), 0) + int(ns)
                passes.append({"end": int(parts[1]), "ns": int(parts[2]), "phase": int(parts[3]),
                               "heap": int(parts[4]), "tasks": tasks})
            elif len(parts) == 2:
                facts[parts[0]] = int(parts[1])
    return passes, facts


def steady_passes(passes, level, settle_ns):
    """The passes on the level after it has settled; the pass that quits is left out."""
    on_level = [p for p in passes if p["phase"] == level]
    if not on_level:
        return []
    first_end = on_level[0]["end"]
    if level == 0:
        # The selection map is on show from the start; the first second loads it.
        first_end = passes[0]["end"] + int(1e9)
    steady = [p for p in on_level if p["end"] - first_end >= settle_ns]
    return steady[:-1] if steady and steady[-1] is passes[-1] else steady


def read_dso(path):
    """The main thread's samples by shared object, in per cent of that thread's samples."""
    if not os.path.exists(path):
        return None
    samples, main = {}, None
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and parts[0] == "main":
                main = parts[1] + ":"
            elif len(parts) >= 3 and parts[0].endswith("%") and main and parts[1].startswith(main):
                group = "other"
                dso = " ".join(parts[2:])
                for name, test in DSO_GROUPS:
                    if test(dso):
                        group = name
                        break
                samples[group] = samples.get(group, 0.0) + float(parts[0][:-1])
    total = sum(samples.values())
    return {group: 100.0 * share / total for group, share in samples.items()} if total else None


def ms(ns):
    return ns / 1e6


def main():
    work, settle, variants, levels = sys.argv[1], float(sys.argv[2]), sys.argv[3].split(), sys.argv[4].split()
    settle_ns = int(settle * 1e9)
    print("VORN frame benchmark: 800 x 600 under Xvfb; times in ms on the steady clock; floor = clear"
          " + depth read-back (not shadowless) + swap, run just before each game run")
    print()
    header = ("variant", "level", "N", "median", "p95", "p99", "p99/med", "floor", "ratio", "game+C++%", "libc%",
              "Mesa%", "X%", "SDL%", "kern%", "nondraw", "nondraw%")
    print("%-10s %5s %5s %7s %7s %7s %7s %6s %6s %9s %6s %6s %5s %5s %5s %7s %8s" % header)
    task_rows, heap_rows, startups, floor_startups, rss = [], [], {}, {}, {}
    for variant in variants:
        for level in levels:
            name = "%s-%s" % (variant, level)
            passes, facts = read_record(os.path.join(work, "game-%s.txt" % name))
            floor_passes, floor_facts = read_record(os.path.join(work, "floor-%s.txt" % name))
            if "first_frame_wall_ns" in facts and "start_wall_ns" in facts:
                startups.setdefault(variant, []).append(ms(facts["first_frame_wall_ns"] - facts["start_wall_ns"]))
            if "first_frame_wall_ns" in floor_facts and "start_wall_ns" in floor_facts:
                floor_startups.setdefault(variant, []).append(
                    ms(floor_facts["first_frame_wall_ns"] - floor_facts["start_wall_ns"]))
            if "peak_rss_kb" in facts:
                rss.setdefault(variant, []).append(facts["peak_rss_kb"])
            steady = steady_passes(passes, int(level), settle_ns)
            if not steady:
                print("%-10s %5s   no passes recorded" % (variant, level))
                continue
            times = [ms(p["ns"]) for p in steady]
            median = statistics.median(times)
            floor_times = [ms(p["ns"]) for p in floor_passes[10:]]
            floor = statistics.median(floor_times) if floor_times else float("nan")
            dso = read_dso(os.path.join(work, "dso-%s.txt" % name)) or {}
            nondraw = statistics.mean(sum(ns for pr, ns in p["tasks"].items() if pr in NON_DRAWING) for p in steady)
            mean_pass = statistics.mean(p["ns"] for p in steady)
            print("%-10s %5s %5d %7.2f %7.2f %7.2f %7.2f %6.2f %6.1f %9.1f %6.1f %6.1f %5.1f %5.1f %5.1f %7.3f %7.1f%%" % (
                variant, level, len(steady), median, percentile(times, 0.95), percentile(times, 0.99),
                percentile(times, 0.99) / median, floor, median / floor,
                dso.get("game", 0.0) + dso.get("C++rt", 0.0), dso.get("libc", 0.0), dso.get("Mesa", 0.0),
                dso.get("X", 0.0), dso.get("SDL", 0.0), dso.get("kernel", 0.0), ms(nondraw),
                100.0 * nondraw / mean_pass))
            means = [statistics.mean(p["tasks"].get(pr, 0) for p in steady) for pr, _ in TASKS]
            rest = mean_pass - sum(means)
            task_rows.append((variant, level, [ms(m) for m in means], ms(rest)))
            heaps = [p["heap"] for p in steady]
            heap_rows.append((variant, level, heaps[0], heaps[-1], max(heaps), min(heaps), facts.get("peak_rss_kb", 0)))
    print()
    print("Mean time per task per frame (ms); 'sweep+' is the kernel's own part of the pass")
    print("%-10s %5s " % ("variant", "level") + " ".join("%9s" % n for _, n in TASKS) + " %9s" % "sweep+")
    for variant, level, means, rest in task_rows:
        print("%-10s %5s " % (variant, level) + " ".join("%9.3f" % m for m in means) + " %9.3f" % rest)
    print()
    print("Object base heap bytes over the measured passes, and peak resident memory")
    print("%-10s %5s %10s %10s %10s %10s %12s" % ("variant", "level", "first", "last", "max", "min", "peak RSS kB"))
    for row in heap_rows:
        print("%-10s %5s %10d %10d %10d %10d %12d" % row)
    print()
    print("Start-up, process start to the first frame on screen (ms, median of the runs)")
    for variant in variants:
        game = startups.get(variant, [])
        floor = floor_startups.get(variant, [])
        if game and floor:
            print("%-10s game %7.1f (n=%d)  floor program %7.1f (n=%d)  difference %7.1f" % (
                variant, statistics.median(game), len(game), statistics.median(floor), len(floor),
                statistics.median(game) - statistics.median(floor)))
    print_calls(work, levels)


def group_of(name):
    for group, prefixes in GL_GROUPS:
        if name.startswith(prefixes):
            return group
    return "other"


def print_calls(work, levels):
    any_calls = False
    for level in levels:
        path = os.path.join(work, "calls-%s.txt" % level)
        if not os.path.exists(path):
            continue
        frames = {}
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 3 and len(parts) == 3:
                    frames.setdefault(int(parts[0]), {})[parts[1]] = int(parts[2])
        complete = sorted(frames)
        if not complete:
            continue
        if not any_calls:
            print()
            print("GL calls per quiet frame (the strict variant's last whole frame under apitrace)")
            any_calls = True
        quiet = frames[complete[-1]]
        print("level %s: frame %d of the trace, %d calls" % (level, complete[-1], sum(quiet.values())))
        groups = {}
        for name, count in quiet.items():
            groups.setdefault(group_of(name), []).append((count, name))
        for group, _ in GL_GROUPS + [("other", ())]:
            if group not in groups:
                continue
            calls = sorted(groups[group], reverse=True)
            print("  %8d  %s: %s" % (sum(c for c, _ in calls), group, ", ".join("%s %d" % (n, c) for c, n in calls)))
        # Frames after the one that loaded the level: nothing may be created in them.
        creation = GL_GROUPS[0][1]
        created_in = [i for i in complete if any(n.startswith(creation) for n in frames[i])]
        steady = complete[created_in[-1] + 1:] if created_in else complete
        print("  frames that create or upload: %s; whole frames after the last of them: %d" % (
            created_in or "none", len(steady)))


if __name__ == "__main__":
    main()
