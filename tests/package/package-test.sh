#!/usr/bin/env bash
# The Debian package as a user gets it: built by cpack from this build, holding the program with
# everything it reads beside itself, a menu entry with its icon, the .pgr type and the manual page;
# lintian finds no error; unpacked, the program runs from bin/pagoro and its manual page names
# every option of --help.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
shopt -s nullglob
packages=("$scratch"/out/pagoro_*_amd64.deb)
[ ${#packages[@]} -eq 1 ] || fail "expected one pagoro_<version>_amd64.deb, found: ${packages[*]:-none}"
package="${packages[0]}"

dpkg-deb -c "$package" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
for path in /usr/bin/pagoro /usr/lib/pagoro/Pagoro /usr/lib/pagoro/pagoro-windows.so /usr/lib/pagoro/pagoro-remove \
            /usr/lib/pagoro/pagoro.gif /usr/lib/pagoro/help/en/index.html /usr/lib/pagoro/help/de/index.html \
            /usr/share/applications/pagoro.desktop /usr/share/icons/hicolor/scalable/apps/pagoro.svg \
            /usr/share/mime/packages/pagoro.xml /usr/share/man/man1/pagoro.1.gz /usr/share/doc/pagoro/copyright \
            /usr/share/doc/pagoro/changelog.gz /usr/share/doc/pagoro/configuration.md /usr/share/doc/pagoro/example.pgr; do
    grep -qx "$path" "$scratch/contents" || fail "the package lacks $path"
done
if grep -v '^/usr/' "$scratch/contents" | grep -qv '^/$'; then
    fail "the package installs outside /usr: $(grep -v '^/usr/' "$scratch/contents" | tr '\n' ' ')"
fi
depends="$(dpkg-deb -f "$package" Depends)"
# sensible-utils: the browser of an empty Browser field when the desktop names none.
for library in libqt6core6 libcurl4 libssl3 sensible-utils; do
    [[ "$depends" == *"$library"* ]] || fail "Depends does not name $library: $depends"
done

# lintian as root says so on standard error; only its findings count.
lintian --fail-on error "$package" >"$scratch/lintian.log" 2>/dev/null ||
    { cat "$scratch/lintian.log" >&2; fail "lintian reports errors"; }

root="$scratch/root"
dpkg-deb -x "$package" "$root"
desktop-file-validate "$root/usr/share/applications/pagoro.desktop" || fail "the desktop entry is not valid"
grep -qx 'Icon=pagoro' "$root/usr/share/applications/pagoro.desktop" || fail "the desktop entry has no icon"

version="$("$root/usr/bin/pagoro" --version)"
[[ "$version" == "Pagoro $(dpkg-deb -f "$package" Version)" ]] || fail "--version says '$version'"
help="$("$root/usr/bin/pagoro" --help)"
[[ "$help" == *"/usr/share/doc/pagoro/configuration.md"* ]] || fail "--help does not name the installed configuration keys"

manual="$root/usr/share/man/man1/pagoro.1.gz"
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -E UTF-8 -l "$manual" 2>&1 >"$scratch/manual.txt")"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
options="$(grep -oE '(^|[ [|])(--[a-z-]+|/(install|installger|uninstall|config|report))' <<<"$help" |
           sed 's/^[ [|]//' | sort -u)"
[ -n "$options" ] || fail "--help names no option"
for option in $options; do
    grep -qF -- "$option" "$scratch/manual.txt" || fail "the manual page does not explain $option"
done
echo "package: $(basename "$package"), $(wc -l <"$scratch/contents") entries, options: $(echo $options)"
