#!/usr/bin/env python3
"""What the running player costs, next to the least the same work needs, side by side.

Phases, in one run, on a virtual X display (Xvfb) of its own:
  playing  the player plays a generated mp3 with its window shown; at the same time
           gst-launch-1.0 playbin plays the same file at the same volume, both into
           "fakesink sync=true", and a bare loop copies a 4 KiB shared memory region and sleeps
           10 ms (what the 10 ms mailbox poll needs at the least). Measured in --rounds
           windows one after the other.
  hidden   the player rolled down (the mailbox's roll-down command) and still playing.
  idle     the player paused with its window shown, next to the bare poll loop.
For each phase it prints the CPU % of one core of each process and the ratios, and the
wake-ups per second (voluntary context switches, /proc/PID/task/*/status) of the busiest
threads: the player's own (its main thread, its workers, Qt's threads) apart from the others
(GStreamer's streaming threads and GLib's).

Two ratios are given while playing: against gst-launch alone, and against gst-launch and the
bare poll loop together (the decoding and the poll the mailbox needs: the least the player's
work needs). The cost of a wake-up on this kind of machine depends on how idle the processor
is, so a single window says little: the rounds' ratios and their median are printed. Each phase
prints the load average at its start.
Usage: bench/paint_cost.py [--seconds N] [--rounds N] [--top N] [--program DIR]
  (builds and measures build/bin unless --program names another built program folder)
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The player's volume, and gst-launch's: both scale every sample by it (at 1.0 GStreamer's
# volume element would pass the samples through untouched, which the player's would not do at
# its own setting).
VOLUME = 0.6

HELPER = r"""
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
enum { kSize = 4096 };
/* poll NAME: copies the region every 10 ms.  send NAME TEXT: writes a mailbox message. */
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  char name[256];
  snprintf(name, sizeof name, "/%s", argv[2]);
  const int poll = strcmp(argv[1], "poll") == 0;
  int fd = shm_open(name, poll ? O_RDWR | O_CREAT : O_RDWR, 0600);
  if (fd < 0 || (poll && ftruncate(fd, kSize) != 0)) return 1;
  unsigned char* region = mmap(NULL, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (region == MAP_FAILED) return 1;
  if (!poll) {
    const char* text = argc > 3 ? argv[3] : "";
    size_t n = strlen(text);
    for (size_t i = 0; i < n && i < kSize / 2 - 1; ++i) {
      region[2 * i] = (unsigned char)text[i];
      region[2 * i + 1] = 0;
    }
    region[2 * n] = region[2 * n + 1] = 0;
    return 0;
  }
  static unsigned char copy[kSize];
  const struct timespec pause = {0, 10 * 1000 * 1000};
  for (;;) {
    memcpy(copy, region, kSize);
    __asm__ volatile("" : : "r"(copy) : "memory");
    nanosleep(&pause, NULL);
  }
}
"""


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def threads(pid):
    """tid -> (name, voluntary switches, nanoseconds on a CPU) of every live thread of pid."""
    result = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return result
    for tid in tids:
        status = read(f"/proc/{pid}/task/{tid}/status")
        schedstat = read(f"/proc/{pid}/task/{tid}/schedstat")
        if status is None or schedstat is None:
            continue
        values = dict(line.split(":", 1) for line in status.splitlines() if ":" in line)
        result[int(tid)] = (values["Name"].strip(), int(values["voluntary_ctxt_switches"]),
                            int(schedstat.split()[0]))
    return result


def kind(pid, tid, name, own_name):
    if tid == pid:
        return "main"
    if name == own_name:
        return "worker"
    if name.startswith("Q") or name.startswith("Thread (pooled)"):
        return "Qt"
    return "other"


def measure(pids, seconds):
    """CPU % of one core and per-thread wake-ups per second of each pid over the window.

    The CPU time is the scheduler's (nanoseconds) summed over the threads; a thread that ends
    inside the window is not counted, one that starts in it is counted whole."""
    before = {p: threads(p) for p in pids}
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    result = {}
    for p in pids:
        threads0 = before[p]
        threads1 = threads(p)
        busy = 0
        wakes = []
        for tid, (name, switches, ns) in threads1.items():
            old = threads0.get(tid, (name, 0, 0))
            busy += ns - old[2]
            if tid in threads0:
                wakes.append((tid, name, (switches - old[1]) / elapsed,
                              (ns - old[2]) / 1e9 / elapsed * 100))
        cpu = busy / 1e9 / elapsed * 100 if threads1 else None
        result[p] = (cpu, sorted(wakes, key=lambda w: -w[2]))
    return result


def show_threads(label, pid, wakes, top):
    own_name = (read(f"/proc/{pid}/comm") or "").strip()
    ours = [(t, n, w, c, kind(pid, t, n, own_name)) for t, n, w, c in wakes]
    own = [w for w in ours if w[4] != "other"]
    other = [w for w in ours if w[4] == "other"]
    for title, rows in ((f"{label}, its own threads", own), (f"{label}, other threads", other)):
        print(f"  {title}: {sum(w[3] for w in rows):.2f} % together; "
              f"wake-ups per second, CPU % of one core")
        for tid, name, rate, cpu, k in rows[:top]:
            print(f"    {rate:8.1f}/s {cpu:6.2f} %  {k:6s}  {name} ({tid})")
    return max((w[2] for w in own), default=0.0), max((w[2] for w in other), default=0.0)


def load():
    """The machine's load averages (1, 5 and 15 minutes), as uptime shows them."""
    return " ".join((read("/proc/loadavg") or "? ? ?").split()[:3])


def percent(value):
    return "gone" if value is None else f"{value:.2f} %"


def ratio(a, b):
    return "n/a" if a is None or not b else f"{a / b:.2f}"


def median(ratios):
    """The median of ratios as ratio() prints them."""
    known = sorted(float(r) for r in ratios if r != "n/a")
    return f"{known[len(known) // 2]:.2f}" if known else "n/a"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=15, help="length of each measurement")
    parser.add_argument("--rounds", type=int, default=3, help="measuring windows while playing")
    parser.add_argument("--top", type=int, default=6, help="threads listed per group")
    parser.add_argument("--program", help="a built program folder to measure instead of build/bin")
    args = parser.parse_args()

    source = args.program
    if source is None:
        subprocess.run(["cmake", "--build", os.path.join(ROOT, "build"), "--target", "tunesorter"],
                       check=True, stdout=subprocess.DEVNULL)
        source = os.path.join(ROOT, "build", "bin")
    work = tempfile.mkdtemp(prefix="tunesorter-paint-cost-")
    children = []

    def start(cmd, **kw):
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
        children.append(proc)
        return proc

    try:
        subprocess.run(["cc", "-O2", "-x", "c", "-o", f"{work}/helper", "-", "-lrt"],
                       input=HELPER.encode(), check=True)
        music = f"{work}/Music"
        os.makedirs(music)
        song = f"{music}/Bench.mp3"
        # Long enough for every window, the start-up and the phases after playing.
        length = int(args.seconds * (args.rounds + 2) + 30)
        subprocess.run(["bash", f"{ROOT}/tools/make-fixtures.sh", "--long", str(length), song],
                       check=True)

        # A display of our own: Xvfb tells the number it took.
        read_end, write_end = os.pipe()
        start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x600x24", "-nolisten",
               "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = ":" + pipe.readline().strip()
        # A compositing manager, as on a desktop: the translucent window then has an alpha
        # channel, and its repaints blend.
        compositor = shutil.which("xcompmgr")
        if compositor:
            start([compositor], env=dict(os.environ, DISPLAY=display))
            time.sleep(0.5)

        program = f"{work}/program"
        shutil.copytree(source, program)
        with open(f"{program}/Tunesorter.conf", "w") as conf:
            conf.write(f"<Settings><General><MainPath>{music}</MainPath><LastMainPath/>"
                       f"<CurrentTime>0</CurrentTime><Volume>{VOLUME}</Volume><LastVolume>0</LastVolume>"
                       f"<Composition>{song}</Composition><CopyMode>0</CopyMode>"
                       f"<SetOfPathNumber>0</SetOfPathNumber><MarkModeOn>0</MarkModeOn>"
                       f"<ColorScheme>Steampunk</ColorScheme></General><SetOfPaths><SetNumber0/>"
                       f"<SetNumber1/><SetNumber2/><SetNumber3/><SetNumber4/></SetOfPaths></Settings>")
        runtime = f"{work}/runtime"
        os.makedirs(runtime, mode=0o700)
        mailbox = f"TunesorterPaintCost{os.getpid()}"
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", TS_AUDIO_SINK="fakesink sync=true",
                   TUNESORTER_SHM_NAME=mailbox, XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS="")
        player = start([f"{program}/tunesorter"], env=env)
        seq = [0]

        def send(code):
            seq[0] += 1  # equal messages count once: the stamp makes them differ
            subprocess.run([f"{work}/helper", "send", mailbox, f"bench {seq[0]}; {code}; "], check=True)

        time.sleep(10)  # start-up, its first paints and the work it leaves behind
        gst = start(["gst-launch-1.0", "-q", "playbin", f"uri=file://{song}",
                     "audio-sink=fakesink sync=true", f"volume={VOLUME}"])
        loop = start([f"{work}/helper", "poll", f"TunesorterPaintCostLoop{os.getpid()}"])
        time.sleep(2)

        print(f"playing, {args.rounds} × {args.seconds:.0f} s, window shown on {display}, "
              f"{'with' if compositor else 'without'} a compositing manager:")
        alone, floor = [], []
        for round_number in range(1, args.rounds + 1):
            m = measure([player.pid, gst.pid, loop.pid], args.seconds)
            p, g, b = m[player.pid][0], m[gst.pid][0], m[loop.pid][0]
            least = None if g is None or b is None else g + b
            alone.append(ratio(p, g))
            floor.append(ratio(p, least))
            print(f"  round {round_number} (load average {load()}): player {percent(p)}, "
                  f"gst-launch {percent(g)}, bare poll loop {percent(b)}; ratio to gst-launch "
                  f"{alone[-1]}, to gst-launch and the poll loop {floor[-1]}")
            if round_number == args.rounds:
                show_threads("player", player.pid, m[player.pid][1], args.top)
                show_threads("gst-launch", gst.pid, m[gst.pid][1], args.top)
        print(f"  median ratio to gst-launch {median(alone)}, "
              f"to gst-launch and the poll loop {median(floor)}")

        send(10)  # roll down
        time.sleep(2)
        print(f"playing, {args.seconds:.0f} s, rolled down (load average {load()}):")
        m = measure([player.pid], args.seconds)
        print(f"  player {percent(m[player.pid][0])}")
        own, other = show_threads("player", player.pid, m[player.pid][1], args.top)
        print(f"  busiest own thread {own:.1f}/s, busiest other {other:.1f}/s")

        send(10)  # shown again
        time.sleep(1)
        send(1)  # pause
        time.sleep(2)
        print(f"idle, {args.seconds:.0f} s, paused, window shown (load average {load()}):")
        m = measure([player.pid, loop.pid], args.seconds)
        print(f"  player {percent(m[player.pid][0])}, bare 10 ms poll loop {percent(m[loop.pid][0])}, "
              f"ratio {ratio(m[player.pid][0], m[loop.pid][0])}")
        own, other = show_threads("player", player.pid, m[player.pid][1], args.top)
        print(f"  busiest own thread {own:.1f}/s, busiest other {other:.1f}/s")
    finally:
        for proc in reversed(children):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        for name in (f"TunesorterPaintCostLoop{os.getpid()}",):
            try:
                os.unlink(f"/dev/shm/{name}")
            except OSError:
                pass
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
