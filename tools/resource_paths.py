"""Where the generators in this folder read and write the embedded resources: src/resources/,
or the folder that QUORVANE_RESOURCE_OUT names (check_resources.py generates into a scratch
folder and compares). A generator reads what an earlier one made from the same folder it
writes to, so a check sees the chain as make_resources.sh runs it."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMITTED = os.path.join(ROOT, "src", "resources")
OUT = os.environ.get("QUORVANE_RESOURCE_OUT") or COMMITTED
# The built layout dump, where scripts/build.sh puts it; the generators that read the layout
# take another path as their argument.
DEFAULT_DUMP = os.path.join(ROOT, "build", "tools", "quorvane_layout_dump")


def out(*parts):
    """A path under the output folder."""
    return os.path.join(OUT, *parts)
