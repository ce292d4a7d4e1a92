"""Runs a command, its standard output to out.txt, and says whether its
peak resident size stayed under LIMIT megabytes.
Usage: peak.py LIMIT COMMAND [ARGS...]"""
import resource
import subprocess
import sys

limit = int(sys.argv[1])
with open("out.txt", "wb") as out:
    status = subprocess.call(sys.argv[2:], stdout=out)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024
print("status", status)
print("under %d MB" % limit if peak < limit else "peak %d MB" % peak)
