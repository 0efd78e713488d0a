# Sourced by the build and test scripts: one compiler cache for every build folder and
# work tree of the project, with paths hashed relative to the source root.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/quorvane-ccache}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
