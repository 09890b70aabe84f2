#!/usr/bin/env python3
"""Finds a headless run for every state code of the machine and takes one
picture of each, plus a contact page (index.html) and a behaviour report
(report.txt).

    shots.py KORVATH OUTDIR [--seeds N] [--ticks N] [--jobs N]

Every run is deterministic for its seed and key script, so a state found in a
trace is photographed by running the same seed and keys again with --shot.
"""
import argparse
import concurrent.futures as cf
import html
import json
import os
import re
import subprocess
import sys

# code -> (file name part, description, preferred StateTicks for the picture)
STATES = {
    1: ("idle", "reels game idle", 40),
    2: ("spin", "reels spinning", 14),
    3: ("win-show", "a win is announced", 5),
    4: ("win-wait", "winning lines shown one by one", 45),
    5: ("collect", "win counted into the credit", 6),
    6: ("bonus-scatter", "bonus symbols light up", 14),
    7: ("free-scatter", "free games awarded", 30),
    8: ("free-games-end", "free games total counted", 50),
    10: ("card-deal", "double-up: dealer card dealt", 15),
    11: ("card-choice", "double-up: waiting for a card", 4),
    12: ("card-reveal", "double-up: chosen card turns", 4),
    13: ("card-win", "double-up: win doubled", 25),
    14: ("card-lose", "double-up: win lost", 25),
    15: ("card-draw", "double-up: equal cards", 25),
    16: ("card-replace", "double-up: dealer card replaced", 3),
    20: ("bonus-intro", "bonus game: barrels roll in", 90),
    21: ("bonus-pick", "bonus game: pick a barrel", 4),
    22: ("bonus-open", "bonus game: a barrel opens and pays", 19, "short"),
    23: ("bonus-mult-pick", "bonus game: pick an object", 4),
    24: ("bonus-mult-open", "bonus game: object opens", 2),
    25: ("bonus-mult-win", "bonus game: multiplier won", 10),
    26: ("bonus-mult-lose", "bonus game: prize lost", 10),
    30: ("super-win", "super win screen, digits so far", 11, "last"),
    31: ("super-win-digit", "super win: a digit revealed", 17, "last"),
    40: ("attract", "attract mode", 30),
    50: ("help", "help screens", 5),
    60: ("payout", "attendant payout call", 5),
    100: ("service", "service screen", 5),
}

# More pictures of the same visit, at these StateTicks (animations).
EXTRA = {2: [30, 45], 6: [30], 20: [5, 40], 22: [10, 14], 13: [45], 30: [8]}

# Longest stay (ticks) that a state may have by its own timing; the waiting
# states (idle, win wait, choices, help, payout, service, attract) are
# bounded here only by the key script, which presses something every few ticks.
MAX_STAY = {2: 75, 3: 21, 5: 2000, 6: 400, 7: 62, 8: 2000, 10: 22, 12: 10,
            13: 51, 14: 101, 15: 61, 16: 9, 20: 102, 22: 102, 24: 60,
            25: 60, 26: 60, 31: 200}
# (a stay is counted in trace lines: the line of the tick that entered the
# state, whose StateTicks is 0, plus one per logic call of the state)

ENTER, ALT, C, H, P, ZERO = 13, 18, 67, 72, 80, 48
DIGITS = [49, 51, 53, 55, 57]

STATE_RE = re.compile(r'\{"tick":(\d+),"GameState":(\d+),"StateTicks":(\d+)')


def tour_keys():
    """Help pages, service screen, payout and attract mode, then play."""
    k = []
    t = 200
    k.append((t, ENTER, 0))          # cut the start-up count short
    t = 260
    k.append((t, H, 0))              # help
    for _ in range(5):
        t += 30
        k.append((t, ZERO, 0))       # next page
    t += 30
    k.append((t, H, 0))              # back to idle
    t += 30
    k.append((t, H, 2))              # Alt+H: service
    t += 30
    k.append((t, H, 0))              # leave service
    t += 30
    k.append((t, P, 0))              # payout call
    t += 30
    k.append((t, ALT, 2))            # the attendant pays out
    t += 700                         # attract after 601 idle ticks
    t += 40
    k.append((t, C, 0))              # a bill ends attract mode
    return k


F2 = 113
AUDIT_PAGES = ["meters", "bills", "games", "events", "identity", "recall"]
AUDIT_PLAY_END = 1400    # the audit run plays games until about here


def audit_keys(korvath, work):
    """The audit screens from the idle state: each page once, the meters page
    with a period reset armed, the game recall's latest game, its next step
    and the game before it; returns the keys and the (tick, page) shots.
    A few games are played first (ten bills, Enter every 8 ticks: spins and
    collects) so that the recall has games; a traced run of them finds the
    first idle tick near their end, where the audit screens open. The machine
    stands frozen meanwhile, so the ticks after it are the script's."""
    play = [(200, ENTER, 0)] + [(210 + 2 * i, C, 0) for i in range(10)]
    play += [(t, ENTER, 0) for t in range(240, AUDIT_PLAY_END + 400) if t % 8 == 0]
    _, _, _, v, _ = job(korvath, work, "audit-play", 1, AUDIT_PLAY_END + 400, play)
    idle = [t0 for st, t0, n in v if st == 1 and n >= 2 and t0 >= AUDIT_PLAY_END]
    if not idle:
        raise RuntimeError("audit run: the machine was never idle after its games")
    t0 = idle[0]
    k = [x for x in play if x[0] <= t0]
    o = t0 + 1                       # idle on this tick too: F2 opens the audit
    k += [(o, F2, 0), (o + 15, P, 0), (o + 25, C, 0)]
    shots = [(o + 10, "meters"), (o + 20, "meters-armed")]
    t = o + 30
    for page in AUDIT_PAGES[1:]:
        k.append((t, ZERO, 0))
        shots.append((t + 8, page))
        t += 15
    # the recall: the latest game's next step (its only one again when it
    # has one only), then the game before it
    k.append((t, 57, 0))
    shots.append((t + 8, "recall-step"))
    t += 15
    k.append((t, 51, 0))
    shots.append((t + 8, "recall-older"))
    t += 15
    k.append((t, F2, 0))
    return k, shots


def filler(start, end):
    """Enter every 8 ticks (spin, collect, random barrel, super-win digits)
    and a bill every 256 ticks; never a line or bet key."""
    k = [(t, ENTER, 0) for t in range(start, end) if t % 8 == 0]
    k += [(t, C, 0) for t in range(start, end) if t % 256 == 4]
    return k


def setup_keys():
    """Cut the start-up count short, 400 bills, bet 20 per line on 9 lines."""
    k = [(150, ENTER, 0)] + [(160 + i, C, 0) for i in range(400)]
    k += [(570 + 4 * i, ZERO, 0) for i in range(19)]
    k.append((650, 57, 0))
    return k, 654


HIGH_BET_SPINS = 30      # at 180 a spin, so that the payout control lets prizes through
HORIZON = 1200


def drive(korvath, work, seed, total, seen, max_runs=60):
    """Closed-loop play: run, find the first state after the last decision
    that wants a key (double-up offer, card choice, object choice, lowering
    the bet), add that key to the script and run again from the start (the
    runs are deterministic, so the past is replayed exactly)."""
    name = f"drive-s{seed}"
    keys, pos = setup_keys()
    decisions = {}       # entry tick of a visit -> key pressed in it
    kf = os.path.join(work, f"{name}.keys")
    tf = os.path.join(work, f"{name}.jsonl")
    v, first = [], 0
    script = []
    for _ in range(max_runs):
        if all(s in seen for s in STATES):
            break
        h = min(total, pos + HORIZON)
        script = keys + filler(pos, h)
        write_keys(kf, script)
        run(korvath, work, seed, h, kf, trace=tf)
        v, first = visits(tf)
        seen.update(st for st, _, _ in v)
        want_cards = any(s not in seen for s in (10, 11, 12, 13, 14, 15, 16))
        want_bonus = any(s not in seen for s in (23, 24, 25, 26))
        spins = picks = cards = 0
        replaced = lowered = False
        prev = None
        decision = None
        for st, t0, n in v:
            if st == 2:
                spins += 1
            if st == 20:
                picks = 0
            if st == 10 and prev == 4:
                replaced = False
            prev = st
            done = decisions.get(t0)
            if st == 1 and done == ZERO:
                lowered = True
            if st == 23 and done:
                picks += 1
            if st == 11 and done:
                cards += 1
                replaced = replaced or done == 49
            if done or t0 < pos:
                continue
            if st == 1 and spins >= HIGH_BET_SPINS and not lowered:
                decision = (t0, 1, ZERO)
            elif st == 4 and want_cards:
                decision = (t0, 50, ZERO)
            elif st == 11:
                if not replaced and 16 not in seen:
                    decision = (t0, 3, 49)
                else:
                    decision = (t0, 3, DIGITS[1 + cards % 4])
            elif st == 23 and picks < 5 and want_bonus:
                decision = (t0, 3, DIGITS[picks])
            if decision:
                break
        if decision:
            t0, d, key = decision
            decisions[t0] = key
            keys = keys + filler(pos, t0 + 1) + [(t0 + d, key, 0)]
            pos = t0 + d + 1
            continue
        keys = keys + filler(pos, h)
        pos = h
        if h >= total:
            break
    write_keys(kf, script)      # the script of the last traced run
    return name, seed, kf, v, first


def write_keys(path, keys):
    with open(path, "w") as f:
        for t, key, shift in sorted(keys):
            f.write(f"{t} {key} {shift}\n")


def run(korvath, cwd, seed, ticks, keys, trace=None, shots=()):
    cmd = [korvath, "--headless", "--ticks", str(ticks), "--seed", str(seed),
           "--keys", keys]
    if trace:
        cmd += ["--trace", trace]
    for t, f in shots:
        cmd += ["--shot", f"{t}:{f}"]
    r = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} exited {r.returncode}: {r.stderr[-500:]}")


def visits(trace):
    """[(state, first tick, length)] in order, and the first trace tick."""
    out = []
    first_tick = None
    cur = None
    with open(trace) as f:
        for line in f:
            m = STATE_RE.match(line)
            if not m:
                raise RuntimeError(f"{trace}: unexpected line start {line[:80]!r}")
            tick, st = int(m.group(1)), int(m.group(2))
            if first_tick is None:
                first_tick = tick
            if cur and cur[0] == st:
                cur[2] += 1
            else:
                cur = [st, tick, 1]
                out.append(cur)
    return out, first_tick


def job(korvath, work, name, seed, ticks, keys):
    kf = os.path.join(work, f"{name}.keys")
    tf = os.path.join(work, f"{name}.jsonl")
    write_keys(kf, keys)
    run(korvath, work, seed, ticks, kf, trace=tf)
    v, first = visits(tf)
    return name, seed, kf, v, first


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("korvath")
    ap.add_argument("outdir")
    ap.add_argument("--seeds", type=int, default=32, help="cap of seeds searched")
    ap.add_argument("--ticks", type=int, default=8000, help="ticks per search run")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    a = ap.parse_args()
    korvath = os.path.abspath(a.korvath)
    out = os.path.abspath(a.outdir)
    work = os.path.join(out, "work")
    os.makedirs(work, exist_ok=True)

    # One short run first builds comb.tab in the work folder.
    write_keys(os.path.join(work, "none.keys"), [])
    run(korvath, work, 1, 2, os.path.join(work, "none.keys"))

    found = {}      # state -> (name, seed, keys file, tick, StateTicks)
    extra = []      # additional pictures: (name, seed, keys, tick, file, caption)
    stays = {}      # state -> (longest stay, run name, tick)
    runs = []
    problems = []

    def take(name, seed, kf, v, first):
        runs.append(name)
        if first != 0:
            problems.append(f"{name}: the trace's first line has tick {first}, not 0")
        for i, (st, t0, n) in enumerate(v):
            last = i == len(v) - 1
            if st not in STATES:
                problems.append(f"{name}: unknown state code {st} at tick {t0}")
            if not last and n > stays.get(st, (0,))[0]:
                stays[st] = (n, name, t0)
            if st in MAX_STAY and n > MAX_STAY[st] and not last:
                problems.append(f"{name}: state {st} lasted {n} ticks from tick {t0}")
            if st in STATES:
                want = STATES[st][2]
                mode = STATES[st][3] if len(STATES[st]) > 3 else None
                k = min(want, n - 1)
                # the first visit, or a later one that lasts long enough;
                # "last": the last long-enough visit of the run (a super win
                # with its digits shown); "short": visits of at most 30 ticks
                # win over longer ones (a barrel with a prize, not an empty one)
                cur = found.get(st)
                better = cur is None or cur[4] < k
                if mode == "last" and cur and cur[0] == name and k >= cur[4]:
                    better = True
                if mode == "short":
                    if n <= 30 and (cur is None or cur[5] > 30 or cur[4] < k):
                        better = True
                    elif cur is not None and cur[5] <= 30:
                        better = False
                if better:
                    found[st] = (name, seed, kf, t0 + k, k, n)
        if v and v[-1][2] > 3000:
            st, t0, n = v[-1]
            problems.append(f"{name}: state {st} entered at tick {t0} never left ({n} ticks to the end)")

    seen = set()
    tour = tour_keys()
    tour_end = tour[-1][0] + 20
    tour_ticks = tour_end + 2000
    name, seed, kf, v, first = job(korvath, work, "tour", 1, tour_ticks,
                                   tour + filler(tour_end, tour_ticks))
    take(name, seed, kf, v, first)
    seen.update(st for st, _, _ in v)
    # the five help pages of the tour
    help_visit = [x for x in v if x[0] == 50]
    if help_visit:
        t0 = help_visit[0][1]
        for p in range(5):
            extra.append((name, seed, kf, t0 + 5 + 30 * p,
                          f"state-50-help-page{p + 1}.png", f"help page {p + 1}"))

    # the audit screens, by the script's own ticks
    akeys, ashots = audit_keys(korvath, work)
    akf = os.path.join(work, "audit.keys")
    write_keys(akf, akeys)
    for tick, page in ashots:
        extra.append(("audit", 1, akf, tick, f"audit-{page}.png", f"audit screen: {page}"))

    with cf.ThreadPoolExecutor(a.jobs) as ex:
        seed = 1
        batch = max(a.jobs, 1)
        while seed <= a.seeds and len(found) < len(STATES):
            futs = [ex.submit(drive, korvath, work, s, a.ticks, seen)
                    for s in range(seed, min(seed + batch, a.seeds + 1))]
            for fu in futs:
                take(*fu.result())
            seed += batch

    missing = [s for s in STATES if s not in found]
    for s in missing:
        problems.append(f"state {s} ({STATES[s][0]}) not reached in {len(runs)} runs")

    # pictures: one run per (seed, keys) with all its ticks
    per_run = {}
    for st, (name, seed, kf, tick, k, _) in found.items():
        fn = f"state-{st}-{STATES[st][0]}.png"
        per_run.setdefault((name, seed, kf), []).append((tick, fn, st, k))
    for st, ks in EXTRA.items():
        if st in found:
            name, seed, kf, tick, k, n = found[st]
            for e in ks:
                if e < n:
                    extra.append((name, seed, kf, tick - k + e,
                                  f"state-{st}-{STATES[st][0]}-t{e}.png",
                                  f"{st} {STATES[st][1]}, StateTicks {e}"))
    for name, seed, kf, tick, fn, cap in extra:
        per_run.setdefault((name, seed, kf), []).append((tick, fn, None, cap))
    for (name, seed, kf), shots in per_run.items():
        ticks = max(t for t, *_ in shots) + 1
        run(korvath, work, seed, ticks, kf,
            shots=[(t, os.path.join(out, fn)) for t, fn, *_ in shots])

    rows = []
    for st in STATES:
        if st in found:
            name, seed, kf, tick, k, _ = found[st]
            fn = f"state-{st}-{STATES[st][0]}.png"
            rows.append((fn, f"{st} {STATES[st][1]}",
                         f"seed {seed}, {os.path.basename(kf)}, tick {tick}, StateTicks {k}"))
    for name, seed, kf, tick, fn, cap in extra:
        rows.append((fn, cap, f"seed {seed}, {os.path.basename(kf)}, tick {tick}"))

    with open(os.path.join(out, "index.html"), "w") as f:
        f.write("<!doctype html><meta charset=utf-8><title>Korvath states</title>\n"
                "<style>body{background:#222;color:#ddd;font:13px sans-serif}"
                "figure{display:inline-block;margin:6px}img{width:320px;height:240px;"
                "image-rendering:pixelated;border:1px solid #555}</style>\n"
                "<h1>Korvath: one picture per state</h1>\n")
        for fn, cap, src in rows:
            f.write(f'<figure><a href="{fn}"><img src="{fn}"></a><figcaption>'
                    f'<b>{html.escape(cap)}</b><br>{html.escape(src)}</figcaption></figure>\n')
        if problems:
            f.write("<h2>Behaviour notes</h2><ul>")
            for p in problems:
                f.write(f"<li>{html.escape(p)}</li>")
            f.write("</ul>\n")

    with open(os.path.join(out, "report.txt"), "w") as f:
        f.write(f"runs: {len(runs)}; states found {len(found)}/{len(STATES)}\n")
        for st in STATES:
            if st in found:
                name, seed, kf, tick, k, _ = found[st]
                n, rn, t0 = stays.get(st, (0, "-", 0))
                f.write(f"state {st:3d} {STATES[st][0]:16s} shot in {name} tick {tick}"
                        f" (StateTicks {k}); longest finished stay {n} ({rn} tick {t0})\n")
        for p in problems:
            f.write("PROBLEM: " + p + "\n")
    sys.stdout.write(open(os.path.join(out, "report.txt")).read())
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
