"""Process helpers shared by the test clients written in Python."""

import subprocess


def stop_process(process, seconds=10):
    """Ends a process started by the client: asks it to end, and kills it if
    it has not ended within the given seconds. One that has ended already is
    left as it is."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
