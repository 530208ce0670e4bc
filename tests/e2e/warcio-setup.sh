#!/bin/bash
# Installs npm's warcio (version 2) into the given directory of the build, once; the web archive
# tests read WARC files with it as an independent reader. Prints nothing and fails when node or
# npm is missing or the registry cannot be reached.
set -eu
dir=$1
[ -f "$dir/node_modules/warcio/package.json" ] && exit 0
command -v node >/dev/null && command -v npm >/dev/null || exit 1
mkdir -p "$dir"
cd "$dir"
npm install --no-audit --no-fund --silent warcio@2 >/dev/null 2>&1
