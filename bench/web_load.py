#!/usr/bin/python3
"""The classroom under load: N WebSocket clients on loopback, each a student playing a name
quiz of 10 questions with a key every 50 ms, against one `zanderfell --serve`.

Measures
- key to first screen update: from a key message sent to the first screen frame received
  after it, on the client (so the client's own event loop is in the figure); every key of
  every client, median and 99th percentile;
- memory per session: PSS and RSS of each session process (the server's children, from
  /proc/PID/smaps_rollup) while all N are open, medians; PSS shares the program's pages among
  the processes that map them, so it is what each session adds; RSS counts them in full;
- CPU at rest: the server's and all session processes' CPU time (the scheduler's nanoseconds,
  /proc/PID/task/*/schedstat) over some seconds in which the N sessions are open and nobody
  types.

Usage: web_load.py PATH-TO-zanderfell... [--sessions N] [--idle-seconds S] [--workers W]
                   [--rounds R]
  TABLE=1 in the environment prints markdown rows (what | figure | goal).
  With several programs (builds to compare) each round runs every one in turn, and the end
  prints, for each, the medians over the rounds of the key latency's median and p99 and of the
  server's and the sessions' CPU per key.
Needs python3-websockets (Debian)."""

import argparse
import asyncio
import multiprocessing
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

QUESTIONS = 10
INTERVAL = 0.05
FRAME_SIZE = 4004


def quiz_keys():
    """Title, menu choice 1, the introduction, 10 wrong answers each followed by N (no
    review), then @ for the score screen."""
    keys = ['0d', '31', '0d']
    for _ in range(QUESTIONS):
        keys += ['7a', '7a', '0d', '6e']
    return keys + ['40']


async def student(url, origin, number, keys, start_delay, hold, results, started, go):
    import websockets
    await asyncio.sleep(start_delay)
    async with websockets.connect(url, origin=origin, max_size=1 << 20, compression=None,
                                  ping_interval=None) as socket:
        frames = asyncio.Queue()

        async def receive():
            async for message in socket:
                if isinstance(message, bytes) and len(message) == FRAME_SIZE:
                    frames.put_nowait(time.perf_counter())

        reader = asyncio.ensure_future(receive())
        await socket.send(f'name bench {number}')
        await asyncio.wait_for(frames.get(), 30)  # the title screen
        await asyncio.sleep(0.3)  # let the title's own drawing finish
        with started.get_lock():
            started.value += 1
        # Everybody plays at once, each at a moment of its own within the first key's 50 ms.
        while not go.is_set():
            await asyncio.sleep(0.02)
        await asyncio.sleep(random.uniform(0, INTERVAL))
        latencies = []
        missed = 0
        for key in keys:
            while not frames.empty():
                frames.get_nowait()
            began = time.perf_counter()
            await socket.send('key ' + key)
            try:
                arrived = await asyncio.wait_for(frames.get(), 2.0)
                latencies.append((arrived - began) * 1000)
            except asyncio.TimeoutError:
                missed += 1
            left = INTERVAL - (time.perf_counter() - began)
            if left > 0:
                await asyncio.sleep(left)
        results.append((latencies, missed))
        await hold.wait()
        reader.cancel()


def worker(url, origin, numbers, ready, go_idle, done, out, started, go):
    """One client process: its share of the students, all in one event loop."""
    async def run():
        hold = asyncio.Event()
        results = []
        tasks = [asyncio.ensure_future(
            student(url, origin, n, quiz_keys(), random.uniform(0, 1.0), hold, results, started,
                    go))
            for n in numbers]
        while len(results) < len(numbers) and not all(t.done() for t in tasks):
            await asyncio.sleep(0.05)
        for t in tasks:
            if t.done() and t.exception():
                raise t.exception()
        out.put(results)
        ready.set()
        # Open and idle until the main process has measured.
        while not go_idle.is_set():
            await asyncio.sleep(0.2)
        hold.set()
        await asyncio.gather(*tasks, return_exceptions=True)
    asyncio.run(run())
    done.set()


def children_of(pid):
    found = []
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open(f'/proc/{entry}/stat') as f:
                    stat = f.read()
            except OSError:
                continue
            fields = stat[stat.rfind(')') + 2:].split()
            if int(fields[1]) == pid:
                found.append(int(entry))
    return found


def memory_of(pid):
    """(PSS, RSS, USS) in kB; USS is the pages of this process alone (private clean and dirty),
    what one more session costs the machine."""
    values = {}
    with open(f'/proc/{pid}/smaps_rollup') as f:
        for line in f:
            parts = line.split()
            if parts[0] in ('Pss:', 'Rss:', 'Private_Clean:', 'Private_Dirty:'):
                values[parts[0]] = int(parts[1])
    return values['Pss:'], values['Rss:'], values['Private_Clean:'] + values['Private_Dirty:']


def cpu_seconds(pid):
    """CPU time of all the process's threads, from the scheduler's nanoseconds (the ticks of
    /proc/PID/stat would round each short-lived burst of a session away)."""
    total = 0
    for task in os.listdir(f'/proc/{pid}/task'):
        try:
            with open(f'/proc/{pid}/task/{task}/schedstat') as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total / 1e9


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def measure(program, sessions, idle_seconds, workers):
    work = tempfile.mkdtemp(prefix='zf-web-load-')
    server = subprocess.Popen(
        [program, '--serve', '127.0.0.1:0', '--seed', '7', '--sound', 'off',
         '--max-sessions', str(sessions + 8), '--results', os.path.join(work, 'results.csv'),
         '--web-files', os.path.join(work, 'files')],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=work)
    try:
        students = None
        while students is None:
            line = server.stdout.readline().decode()
            if not line:
                raise SystemExit('the server printed no Students: line')
            if line.startswith('Students: '):
                students = line.split()[1]
        origin = students.rstrip('/')
        url = origin.replace('http://', 'ws://') + '/session'
        workers = max(1, min(workers, sessions))
        out = multiprocessing.Queue()
        go_idle = multiprocessing.Event()
        processes = []
        events = []
        started = multiprocessing.Value('i', 0)
        go = multiprocessing.Event()
        for w in range(workers):
            ready, done = multiprocessing.Event(), multiprocessing.Event()
            numbers = list(range(w, sessions, workers))
            p = multiprocessing.Process(target=worker,
                                        args=(url, origin, numbers, ready, go_idle, done, out,
                                              started, go))
            p.start()
            processes.append(p)
            events.append(ready)
        end = time.monotonic() + 120
        while started.value < sessions and time.monotonic() < end:
            time.sleep(0.05)
        children = children_of(server.pid)
        server_at_start = cpu_seconds(server.pid)
        sessions_at_start = {pid: cpu_seconds(pid) for pid in children}
        load_began = time.monotonic()
        go.set()
        latencies = []
        missed = 0
        for _ in range(workers):
            for lat, miss in out.get(timeout=600):
                latencies += lat
                missed += miss
        for ready in events:
            ready.wait(60)
        load_spent = time.monotonic() - load_began

        load_server = cpu_seconds(server.pid) - server_at_start
        load_sessions = sum(cpu_seconds(pid) - sessions_at_start.get(pid, 0) for pid in children)
        memory = [memory_of(pid) for pid in children]
        time.sleep(1.0)  # the last frames and the score screens are out
        pids = [server.pid] + children
        before = {pid: cpu_seconds(pid) for pid in pids}
        began = time.monotonic()
        time.sleep(idle_seconds)
        spent = time.monotonic() - began
        after = {pid: cpu_seconds(pid) for pid in pids}
        server_cpu = (after[server.pid] - before[server.pid]) / spent * 100
        sessions_cpu = sum(after[p] - before[p] for p in children) / spent * 100
        go_idle.set()
        for p in processes:
            p.join(60)
        import resource
        clients = resource.getrusage(resource.RUSAGE_CHILDREN)
        return {
            'load_seconds': load_spent, 'load_server': load_server,
            'load_sessions': load_sessions, 'load_clients': clients.ru_utime + clients.ru_stime,
            'sessions': sessions, 'open': len(children), 'keys': len(latencies),
            'missed': missed,
            'median': statistics.median(latencies) if latencies else float('nan'),
            'p99': percentile(latencies, 99) if latencies else float('nan'),
            'max': max(latencies) if latencies else float('nan'),
            'pss': statistics.median(m[0] for m in memory) / 1024 if memory else float('nan'),
            'rss': statistics.median(m[1] for m in memory) / 1024 if memory else float('nan'),
            'uss': statistics.median(m[2] for m in memory) / 1024 if memory else float('nan'),
            'server_rss': memory_of(server.pid)[1] / 1024,
            'idle_seconds': spent, 'server_cpu': server_cpu, 'sessions_cpu': sessions_cpu,
        }
    finally:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(timeout=30)
        except subprocess.TimeoutExpired:
            server.kill()
        shutil.rmtree(work, ignore_errors=True)


def compare(args):
    """Every program in turn, round after round; medians over the rounds."""
    n = (args.sessions or [200])[-1]
    load = os.getloadavg()
    print(f'{os.cpu_count()} cores, load average before: {load[0]:.1f} {load[1]:.1f} '
          f'{load[2]:.1f}; {n} students, {args.rounds} rounds')
    figures = {p: [] for p in args.program}
    for round_number in range(args.rounds):
        for p in args.program:
            r = measure(os.path.abspath(p), n, args.idle_seconds, args.workers)
            keys = max(1, r['keys'])
            row = (r['median'], r['p99'], r['load_server'] / keys * 1000,
                   r['load_sessions'] / keys * 1000)
            figures[p].append(row)
            print(f'  round {round_number + 1} {p}: median {row[0]:.2f} ms, p99 {row[1]:.2f} ms, '
                  f'CPU per key: server {row[2]:.3f} ms, sessions {row[3]:.3f} ms; '
                  f'{r["missed"]} keys without an update, at rest {r["server_cpu"]:.3f}%')
            sys.stdout.flush()
    for p, rows in figures.items():
        m = [statistics.median(column) for column in zip(*rows)]
        print(f'{p}: medians of {len(rows)} rounds: key to first screen update median '
              f'{m[0]:.2f} ms, p99 {m[1]:.2f} ms; CPU per key: server {m[2]:.3f} ms, '
              f'sessions {m[3]:.3f} ms')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('program', nargs='+')
    parser.add_argument('--sessions', type=int, action='append',
                        help='clients at once (repeatable; default 1, 50 and 200)')
    parser.add_argument('--idle-seconds', type=float, default=10.0)
    parser.add_argument('--workers', type=int, default=4,
                        help='client processes sharing the students (default 4)')
    parser.add_argument('--rounds', type=int, default=1,
                        help='runs of each program, in turn (default 1)')
    args = parser.parse_args()
    if len(args.program) > 1 or args.rounds > 1:
        compare(args)
        return
    table = os.environ.get('TABLE') == '1'
    if not table:
        load = os.getloadavg()
        print(f'{os.cpu_count()} cores, load average before: {load[0]:.1f} {load[1]:.1f} '
              f'{load[2]:.1f}')
    for n in args.sessions or [1, 50, 200]:
        r = measure(os.path.abspath(args.program[0]), n, args.idle_seconds, args.workers)
        if table:
            goal = n == 200
            print(f"| classroom, {n} students: key to first screen update, median (p99) | "
                  f"{r['median']:.2f} ms ({r['p99']:.2f} ms) | "
                  f"{'< 2 ms (< 20 ms)' if goal else '-'} |")
            print(f"| classroom, {n} students: memory per session, PSS (private; RSS) | "
                  f"{r['pss']:.2f} MB ({r['uss']:.2f} MB; {r['rss']:.2f} MB) | "
                  f"{'< 6 MB' if goal else '-'} |")
            print(f"| classroom, {n} idle students over {r['idle_seconds']:.0f} s: CPU of server "
                  f"+ sessions | {r['server_cpu']:.3f}% + {r['sessions_cpu']:.3f}% | "
                  f"{'0%' if goal else '-'} |")
            if n == 200 and r['keys']:
                print(f"| classroom, {n} students playing: CPU of the server / of all sessions "
                      f"per key | {r['load_server'] / r['keys'] * 1000:.2f} ms / "
                      f"{r['load_sessions'] / r['keys'] * 1000:.2f} ms | - |")
        else:
            print(f"{n} students ({r['open']} session processes open), {r['keys']} keys "
                  f"({r['missed']} without a screen update within 2 s):")
            print(f"  key to first screen update: median {r['median']:.2f} ms, "
                  f"p99 {r['p99']:.2f} ms, max {r['max']:.2f} ms")
            print(f"  memory per session: PSS median {r['pss']:.2f} MB, private (USS) "
                  f"{r['uss']:.2f} MB, RSS {r['rss']:.2f} MB; the server: RSS "
                  f"{r['server_rss']:.2f} MB")
            print(f"  CPU while playing ({r['load_seconds']:.1f} s from the first key to the last "
                  f"score screen): server {r['load_server']:.2f} s, sessions "
                  f"{r['load_sessions']:.2f} s; the bench's clients, start included: "
                  f"{r['load_clients']:.2f} s")
            print(f"  at rest over {r['idle_seconds']:.1f} s: server {r['server_cpu']:.3f}% "
                  f"of a core, all sessions {r['sessions_cpu']:.3f}%")
        sys.stdout.flush()


if __name__ == '__main__':
    main()
