#!/bin/bash
# Unpacks npm's replaywebpage (the browser's web archive player) into the given directory of the
# build, once; the replay test serves its index.html, ui.js and sw.js from a loopback server. The
# package is unpacked, not installed: its dependencies are bundled into those files already, and
# some of them ask for versions the registry may lack. Prints nothing and fails when node or npm
# is missing or the registry cannot be reached.
set -eu
dir=$1
version=2.5.3
[ -f "$dir/package/sw.js" ] && [ -f "$dir/package/ui.js" ] && exit 0
command -v node >/dev/null && command -v npm >/dev/null || exit 1
rm -rf "$dir.part"
mkdir -p "$dir.part"
cd "$dir.part"
tarball=$(npm pack --silent "replaywebpage@$version" 2>/dev/null | tail -n 1)
tar -xzf "$tarball" package/index.html package/ui.js package/sw.js >/dev/null 2>&1
rm -f "$tarball"
cd - >/dev/null
rm -rf "$dir"
mv "$dir.part" "$dir"
