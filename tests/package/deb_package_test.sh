#!/usr/bin/env bash
# Builds the desktop app's Debian package from an existing build, checks its
# files and fields, installs it into a throwaway root with its own dpkg
# database, and removes it again: nothing of the package may stay behind.
#   deb_package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" || {
  cat "$work/cpack.log"
  fail "cpack"
}
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name 'vantix_*.deb')
[ "${#debs[@]}" -eq 1 ] || fail "expected one vantix_*.deb, found ${#debs[@]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^project(vantix VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ "$(basename "$deb")" = "vantix_${version}_${arch}.deb" ] || fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vantix ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = sound ] || fail "Section: $(field Section)"
depends=$(field Depends)
for needed in libqt6webenginecore6-bin libqt6webenginecore6 libqt6webenginewidgets6 libqt6webchannel6 libqt6widgets6 \
  libcurl4 libtag1v5 libsodium23 libbrotli1 libc6; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

expected=(./usr/bin/vantix ./usr/share/applications/vantix.desktop)
for size in 16 22 24 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/vantix.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort) ||
  fail "the package's files differ from the expected list (above)"
dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/vantix" && $1 != "-rwxr-xr-x" {exit 1}' || fail "usr/bin/vantix is not 0755"
dpkg-deb -c "$deb" | awk '$2 != "root/root" {exit 1}' || fail "files not owned by root"

dpkg-deb -x "$deb" "$work/extracted"
desktop-file-validate "$work/extracted/usr/share/applications/vantix.desktop" || fail "desktop entry"
entry="$work/extracted/usr/share/applications/vantix.desktop"
grep -qx 'Exec=vantix' "$entry" || fail "the entry does not start vantix"
grep -qx 'Icon=vantix' "$entry" || fail "the entry does not name the vantix icon"
for size in 16 48 256; do
  got=$(identify -format '%wx%h' "$work/extracted/usr/share/icons/hicolor/${size}x${size}/apps/vantix.png")
  [ "$got" = "${size}x${size}" ] || fail "icon ${size}x${size} is $got"
done
file "$work/extracted/usr/bin/vantix" | grep -q 'ELF .*stripped' || fail "usr/bin/vantix is not a stripped executable"
file "$work/extracted/usr/bin/vantix" | grep -q 'not stripped' && fail "usr/bin/vantix carries its debug symbols"

# A throwaway root with a database of its own: the machine's dpkg state is never touched.
root=$work/root
admin=$work/admin
mkdir -p "$root" "$admin/updates" "$admin/info"
touch "$admin/status" "$admin/available"
dpkg_here=(dpkg --instdir="$root" --admindir="$admin" --force-not-root --force-depends --force-script-chrootless
  --log=/dev/null)
"${dpkg_here[@]}" --install "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  fail "dpkg --install"
}
[ -x "$root/usr/bin/vantix" ] || fail "installed: no executable usr/bin/vantix"
cmp -s "$root/usr/bin/vantix" "$work/extracted/usr/bin/vantix" || fail "installed executable differs from the package's"
"${dpkg_here[@]}" --status vantix | grep -qx 'Status: install ok installed' || fail "dpkg does not list vantix as installed"

"${dpkg_here[@]}" --purge vantix >"$work/purge.log" 2>&1 || {
  cat "$work/purge.log"
  fail "dpkg --purge"
}
left=$(find "$root" -mindepth 1)
[ -z "$left" ] || fail "left behind after removal: $left"
echo "package $(basename "$deb"): contents, fields, install and clean removal checked"
