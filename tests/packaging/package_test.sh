#!/usr/bin/env bash
# Builds the Debian package of the build folder $1 with CPack into a temporary folder and checks
# it: Depends from the binaries' libraries, no maintainer scripts, the desktop files inside,
# and no error from lintian.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; fail "cpack"; }
debs=("$out"/tavrix_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no package built"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libexiv2-27 fonts-noto-cjk hicolor-icon-theme; do
  grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
if grep -E 'preinst|postinst|prerm|postrm|config$' <<<"$control"; then fail "maintainer scripts"; fi
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/tavrix ./usr/bin/tavrix-cli ./usr/share/applications/org.tavrix.Tavrix.desktop \
  ./usr/share/metainfo/org.tavrix.Tavrix.metainfo.xml ./usr/share/man/man1/tavrix-cli.1.gz \
  ./usr/share/icons/hicolor/48x48/apps/tavrix.png ./usr/share/doc/tavrix/copyright; do
  grep -qF " $path" <<<"$contents" || fail "the package lacks $path"
done

lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports an error"
echo "package valid: $(basename "$deb")"
