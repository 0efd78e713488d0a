#!/usr/bin/env python3
"""Fails when a committed resource under src/resources/ differs from what its generator makes
now: runs the generators that need only Python 3 (waves, icons, the default state, the factory
presets) into a scratch folder, as make_resources.sh runs them, and compares every file they
write with its committed copy. A zip archive is compared entry by entry (names, order, times,
attributes and contents), so that another zlib's compressed bytes do not count as a change.
The fonts (fetched with npm) and the images (Debian's python3-pil) are left to
make_resources.sh.

Usage: check_resources.py [path of quorvane_layout_dump]   (default: build/tools/...; build first)
"""

import os
import subprocess
import sys
import tempfile
import zipfile

import resource_paths

HERE = os.path.dirname(os.path.abspath(__file__))
COMMITTED = resource_paths.COMMITTED

# In dependency order; True where the generator takes the layout dump.
GENERATORS = [("make_waves.py", False), ("make_icons.py", False), ("make_init_state.py", True),
              ("make_factory_presets.py", True)]


def zip_entries(path):
    with zipfile.ZipFile(path) as archive:
        return [(i.filename, i.date_time, i.external_attr, archive.read(i)) for i in archive.infolist()]


def differences(made, committed):
    if not os.path.isfile(committed):
        return ["not committed"]
    if made.endswith(".zip"):
        ours, theirs = zip_entries(made), zip_entries(committed)
        names = [e[0] for e in ours]
        found = [e[0] for e in theirs]
        lines = ["entry %s is not committed" % n for n in names if n not in found]
        lines += ["committed entry %s is no longer made" % n for n in found if n not in names]
        committed_by_name = {e[0]: e for e in theirs}
        lines += ["entry %s differs" % e[0] for e in ours if e[0] in committed_by_name and e != committed_by_name[e[0]]]
        if not lines and names != found:
            lines.append("the entries are in another order")
        return lines
    with open(made, "rb") as a, open(committed, "rb") as b:
        return [] if a.read() == b.read() else ["differs"]


def main():
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    dump = sys.argv[1] if len(sys.argv) == 2 else resource_paths.DEFAULT_DUMP
    if not os.access(dump, os.X_OK):
        sys.exit("no layout dump at %s: build first (scripts/build.sh), or give its path\n\n%s" % (dump, __doc__))
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ, QUORVANE_RESOURCE_OUT=scratch)
        for script, needs_dump in GENERATORS:
            command = [sys.executable, os.path.join(HERE, script)] + ([dump] if needs_dump else [])
            if subprocess.run(command, env=env, stdout=subprocess.DEVNULL).returncode != 0:
                sys.exit("%s failed; its message is above" % script)
        for folder, _, files in os.walk(scratch):
            for name in sorted(files):
                made = os.path.join(folder, name)
                relative = os.path.relpath(made, scratch)
                faults += ["%s: %s" % (relative, line)
                           for line in differences(made, os.path.join(COMMITTED, relative))]
    if faults:
        print("Committed resources that differ from what their generators make now "
              "(run tools/make_resources.sh and commit the result):")
        print("\n".join(faults))
        sys.exit(1)
    print("every generated resource matches its generator")


if __name__ == "__main__":
    main()
