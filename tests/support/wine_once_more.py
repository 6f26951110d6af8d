#!/usr/bin/env python3
"""Runs one Windows program of the suites under Wine, as the suites' emulator.

Now and then Wine ends a program at once with status 1 and without a word:
in one of seven fresh machines' runs of the Windows suites, at a random
case, the program ended after 10 ms, where the quickest whole case takes
50 ms (earlier reports: cases of 30 and 70 ms). By its timing the end
comes inside Wine, before the program runs; where in Wine is not known. Exactly that ending (status
1, within half a second, not a byte on standard output or standard error)
is run once more and noted, with the case's name, in the tree's retry log.
Any other ending is the program's own, as is every ending with output.

    wine_once_more.py WINE RETRY_LOG PROGRAM [ARGUMENT...]

Standard output and standard error are passed on as they come; only where
they are pipes (as under CTest) do they go through this script, which counts
their bytes. Onto a regular file, the file's growth is what counts; onto
anything else (a terminal, /dev/full) the program's output cannot be seen,
and it is never run again.
"""
import os
import stat
import subprocess
import sys
import threading
import time

QUICK_S = 0.5


def relay(source, target, counted):
    """Copies the pipe `source` to the descriptor `target` as data comes.
    A reader that went away closes `source`, so that the program sees its
    reader gone as it would have without this script."""
    try:
        while True:
            data = os.read(source, 65536)
            if not data:
                break
            counted[0] += len(data)
            os.write(target, data)
    except BrokenPipeError:
        pass
    finally:
        os.close(source)


def run(wine, program):
    """Runs the program once; returns its status, whether it wrote anything
    (True where that cannot be seen), and how long it took."""
    pipes, sizes, threads = {}, {}, []
    wrote_unseen = False
    for fd in (1, 2):
        mode = os.fstat(fd).st_mode
        if stat.S_ISFIFO(mode) or stat.S_ISSOCK(mode):
            pipes[fd] = os.pipe()
        elif stat.S_ISREG(mode):
            sizes[fd] = os.fstat(fd).st_size
        else:
            wrote_unseen = True
    start = time.monotonic()
    child = subprocess.Popen([wine] + program,
                             stdout=pipes[1][1] if 1 in pipes else None,
                             stderr=pipes[2][1] if 2 in pipes else None)
    counted = [0]
    for fd, (read_end, write_end) in pipes.items():
        os.close(write_end)
        thread = threading.Thread(target=relay, args=(read_end, fd, counted))
        thread.start()
        threads.append(thread)
    status = child.wait()
    elapsed = time.monotonic() - start
    for thread in threads:
        thread.join()
    grew = any(os.fstat(fd).st_size != size for fd, size in sizes.items())
    return status, wrote_unseen or grew or counted[0] > 0, elapsed


def main():
    wine, retry_log, program = sys.argv[1], sys.argv[2], sys.argv[3:]
    status, wrote, elapsed = run(wine, program)
    if status == 1 and not wrote and elapsed < QUICK_S:
        case = os.environ.get("TAMBERLANE_CASE", "(a case without a name)")
        with open(retry_log, "a", encoding="utf-8") as log:
            log.write(f"{case}: Wine ended {os.path.basename(program[0])} with status 1 after "
                      f"{elapsed * 1000:.0f} ms and no output; run once more\n")
        status, _, _ = run(wine, program)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
