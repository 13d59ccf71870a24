#!/usr/bin/env bash
# The Debian package of the build tree, unpacked into a folder of its own (never into the
# system): its name, its files and their modes, its control fields, the run-time
# dependencies of the program it holds, its hardening, and the unpacked program's start in
# a data folder with the packaged presets.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work="$(mktemp -d)"
trap 'cleanup; rm -rf "$work"' EXIT
package_tree "$work/out" "$work/cpack.log"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$TANVEL_BUILD/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
deb="$work/out/tanvel_${version}_${arch}.deb"
[[ -f "$deb" ]] || fail "no tanvel_${version}_${arch}.deb; cpack made: $(ls "$work/out")"

dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$work/contents"
# The files the install rules list (installed-files.txt) under usr/, the manual pages
# gzipped, and Debian's own beside them, with every folder above them: the program
# executable, the rest read-only, all root's.
listed="$TANVEL_BUILD/installed-files.txt"
{
  cut -f1 "$listed" | sed -E 's|^(share/man/man[^/]+/.+)$|\1.gz|'
  printf '%s\n' share/doc/tanvel/changelog.gz share/doc/tanvel/copyright share/lintian/overrides/tanvel
} | sed 's|^|usr/|' | awk '
  { files[$0]; path = $0; while (sub(/\/[^\/]*$/, "", path)) folders[path "/"] }
  END {
    for (f in folders) print "drwxr-xr-x root/root ./" f
    for (f in files) print (f ~ /^usr\/bin\// ? "-rwxr-xr-x" : "-rw-r--r--") " root/root ./" f
  }' | LC_ALL=C sort -k3 >"$work/expected"
diff "$work/expected" "$work/contents" >&2 || fail "the package does not hold the listed files (above: -listed +packaged)"

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == tanvel ]] || fail "Package is '$(field Package)'"
[[ "$(field Version)" == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ "$(field Architecture)" == "$arch" ]] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
[[ -n "$(field Description)" && -n "$(field Section)" ]] || fail "no Description or no Section"
# Printing needs lp; the PDF printer is the first queue the manual sets up.
[[ "$(field Suggests)" == "cups-client, printer-driver-cups-pdf" ]] || fail "Suggests is '$(field Suggests)'"

root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/bin/tanvel"

# Each library the program links, and each its dlopen notes declare, names the package
# that holds it in Depends.
depends="$(field Depends)"
libraries="$(ldd "$program")"
loaded="$(loaded_sonames "$program")"
[[ -n "$loaded" ]] || fail "usr/bin/tanvel declares no library it loads itself"
for soname in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }') $loaded; do
  path="$(awk -v soname="$soname" '$1 == soname { print $3 }' <<<"$libraries")"
  [[ -n "$path" ]] || path="$(/sbin/ldconfig -p | awk -v soname="$soname" '$1 == soname && !found { print $NF; found = 1 }')"
  # On a merged /usr the loader may find the library under the other of its two names.
  owner="$(dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null ||
    dpkg -S "/usr$path" 2>/dev/null)" || fail "no package holds $soname ($path)"
  owner="${owner%%[:,]*}"
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
    fail "Depends ('$depends') does not name $owner, which holds $soname"
done

[[ -z "$(readelf -S --wide "$program" | grep -E ' \.(symtab|debug_[a-z]+) ')" ]] ||
  fail "usr/bin/tanvel is not stripped"
# A build with Debian's hardening flags (an optimized one, by default) packages a
# hardened program: position-independent, its relocations read-only and bound at start,
# with the stack protector and fortified calls.
if grep -qx 'TANVEL_DEBIAN_FLAGS:BOOL=ON' "$TANVEL_BUILD/CMakeCache.txt"; then
  [[ "$(readelf -hW "$program" | awk '$1 == "Type:" { print $2 }')" == DYN ]] ||
    fail "usr/bin/tanvel is not position-independent"
  grep -q ' GNU_RELRO ' <<<"$(readelf -lW "$program")" || fail "usr/bin/tanvel has no read-only relocations"
  grep -qE '\(FLAGS(_1)?\).* (BIND_NOW|NOW)' <<<"$(readelf -dW "$program")" || fail "usr/bin/tanvel is not bound at start"
  symbols="$(readelf --dyn-syms -W "$program")"
  grep -q ' __stack_chk_fail' <<<"$symbols" || fail "usr/bin/tanvel has no stack protector"
  grep -qE ' __[a-z0-9_]+_chk(@| )' <<<"$symbols" || fail "usr/bin/tanvel calls no fortified function"
fi
gzip -dc "$root/usr/share/man/man1/tanvel.1.gz" >"$work/tanvel.1"
expect_bytes "$TANVEL_SOURCE/doc/tanvel.1" "$work/tanvel.1" "the packaged manual page is not doc/tanvel.1"
expect_bytes "$TANVEL_SOURCE/data/tanstrg.dat" "$root/usr/share/tanvel/tanstrg.dat" \
  "usr/share/tanvel/tanstrg.dat is not the shipped presets file"
while IFS=$'\t' read -r path source; do
  [[ -z "$source" || "$path" == share/man/* ]] || expect_bytes "$source" "$root/usr/$path" "usr/$path is not $source"
done <"$listed"
for schema in "$TANVEL_SOURCE"/doc/tanvel-*.schema.json; do
  expect_bytes "$schema" "$root/usr/share/tanvel/${schema##*/}" "usr/share/tanvel/${schema##*/} is not $schema"
done
for rules in "$TANVEL_SOURCE"/data/import/*.rules; do
  expect_bytes "$rules" "$root/usr/share/tanvel/import/${rules##*/}" "usr/share/tanvel/import/${rules##*/} is not $rules"
done
top="$(gzip -dc "$root/usr/share/doc/tanvel/changelog.gz" | sed -n 1p)"
[[ "$top" == "tanvel ($version) "* ]] || fail "the changelog's latest entry is '$top', not $version"

# The unpacked program makes a data folder of its own with the packaged presets, and
# starts on it.
"$program" init "$work/logs" >"$work/init.out" || fail "init failed: $(cat "$work/init.out")"
expect_bytes "$root/usr/share/tanvel/tanstrg.dat" "$work/logs/tanstrg.dat" "init did not copy the packaged presets"
start_app "$work" "$program" -C "$work/logs"
wait_for "press any key ..."
[[ "$(row 6)" == "        TANVEL "* ]] || fail "row 6 does not begin the notice"
# The notice asks to be kept with every copy: the copyright file holds its lines.
for n in 6 7 8 9 11 12 13; do
  line="$(row "$n" | sed 's/^ *//')"
  grep -qxF " $line" "$root/usr/share/doc/tanvel/copyright" ||
    fail "the copyright file does not hold the notice's line '$line'"
done
pass_notice
send q
expect_exit 0
echo "package: ok"
