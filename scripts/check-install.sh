#!/usr/bin/env bash
# Installs a build (default: build/) into a temporary prefix and checks what was installed:
# obsforge in both command-line forms against the build's own obsforge, both programs started
# offscreen from their desktop entries (obsforge handing over to its installed dialog, tessaview
# quitting after it showed its window), the desktop entries' commands and icons (scalable and in
# pixels), the HTML guide with its pictures and the documents it links and no link into the
# documentation folder, the web page's files, the bash completion, and every desktop entry, AppStream file and man page
# through its validator.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
failures=0
fail() {
    echo "check-install: $*" >&2
    failures=$((failures + 1))
}
# exec_words: a desktop entry's Exec line without its field codes (as when no file is given), the
# command taken from $bin.
read_exec_line() {
    local line word words
    line=$(sed -n 's/^Exec=//p' "$1")
    read -r -a words <<< "$line"
    exec_words=()
    for word in "${words[@]}"; do
        case $word in
            %[fFuUdDnNickvm]) ;;
            *) exec_words+=("$word") ;;
        esac
    done
    exec_words[0]=$bin/${exec_words[0]}
}
# "WIDTH HEIGHT" from a PNG's header, nothing for another file.
png_size() {
    [ "$(head -c 8 "$1" 2> /dev/null | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || return 0
    od -An -tu4 --endian=big -j 16 -N 8 "$1" | awk '{print $1, $2}'
}

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
bin=$prefix/bin
share=$prefix/share
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# Validators.
for entry in "$share"/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
    command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$bin/$command" ] || fail "$entry: Exec command $command is not installed in $bin"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$entry: icon $icon.svg is not installed"
    for size in 48 64 128 256; do
        png=$share/icons/hicolor/${size}x$size/apps/$icon.png
        [ "$(png_size "$png")" = "$size $size" ] || fail "$entry: $png is not a $size-pixel PNG icon"
    done
done
for metainfo in "$share"/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$metainfo" > "$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log"; fail "appstreamcli refused $metainfo"; }
done
for page in "$share"/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null) || fail "man could not render $page"
    [ -z "$warnings" ] || fail "man warns about $page: $warnings"
done
[ "$(ls "$share"/applications/*.desktop | wc -l)" -eq 2 ] || fail "not two desktop entries"
[ "$(ls "$share"/man/man1/*.1.gz | wc -l)" -eq 3 ] || fail "not three man pages"

# The guide "User Guide" opens, with every picture it shows, in the documentation folder itself: no
# link from elsewhere leads into it (Debian Policy 12.3).
doc=$share/doc/tessaview
[ -f "$doc/README.html" ] || fail "the HTML guide $doc/README.html is not installed"
for picture in $(sed -n 's/.*<img src="\([^"]*\)".*/\1/p' "$doc/README.html" 2> /dev/null); do
    [ -f "$doc/$picture" ] || fail "the guide shows $picture, which is not installed"
done
grep -q '<img src=' "$doc/README.html" 2> /dev/null || fail "the HTML guide shows no picture"
for target in $(grep -o '<a href="[^"#:]*"' "$doc/README.html" 2> /dev/null | sed 's/.*href="\(.*\)"/\1/'); do
    [ -f "$doc/$target" ] || fail "the guide links $target, which is not installed"
done
[ ! -e "$share/tessaview/doc" ] || fail "share/tessaview/doc is installed"
while IFS= read -r link; do
    case $(realpath -m "$link") in
        "$share"/doc/*) fail "$link is a link into the documentation folder" ;;
    esac
done < <(find "$prefix" -type l ! -path "$share/doc/*")

# The web page's files where the programs look for them; its chart library is Debian's, through a link.
for file in index.html app.js style.css favicon.svg lib/chart.js; do
    [ -r "$share/tessaview/web/$file" ] || fail "the web page's $file is not installed in $share/tessaview/web"
done

# Bash completion for every program, where bash-completion looks for it.
for program in tessaview tessaviewd obsforge; do
    completion=$share/bash-completion/completions/$program
    bash --norc --noprofile -c 'source "$1" && complete -p "$2"' _ "$completion" "$program" > /dev/null 2>&1 ||
        fail "$completion does not complete $program"
done

# Every program answers --version and --help without a display.
for program in tessaview tessaviewd obsforge; do
    [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --version)" = "$program $version" ] ||
        fail "$program --version does not print '$program $version'"
    # grep reads to the end: with -q it could leave early and break the pipe under the program (pipefail).
    env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --help | grep "^Usage: $program" > /dev/null ||
        fail "$program --help prints no usage"
done

# The service's template unit, installed and naming the installed program; systemd-analyze
# checks an instance of it where systemd is there.
unit=$prefix/lib/systemd/system/tessaviewd@.service
[ -f "$unit" ] || fail "$unit is not installed"
grep -q "^ExecStart=$bin/tessaviewd " "$unit" || fail "$unit does not start $bin/tessaviewd"
if command -v systemd-analyze > /dev/null; then
    cp "$unit" "$work/tessaviewd@check.service"
    problems=$(systemd-analyze verify --man=no "$work/tessaviewd@check.service" 2>&1) ||
        fail "systemd-analyze refused the unit: $problems"
    [ -z "$problems" ] || fail "systemd-analyze warns about the unit: $problems"
fi

# obsforge: the installed one in both forms writes what the build's writes.
log=tests/logtools/data/07590920.log
mkdir -p "$work/built" "$work/shell" "$work/listed"
printf 'MARKERNAME=ROOF\nANTENNAHEIGHT=1.25\n' > "$work/settings.txt"
printf '%s\n' "$PWD/$log" > "$work/list.txt"
printf '%s\n' "$work/listed" > "$work/dir.txt"
"$build/converter/app/obsforge" -o "$work/built" -c "$work/settings.txt" "$log" > "$work/built.out" ||
    fail "the build's obsforge failed: $(cat "$work/built.out")"
"$bin/obsforge" -o "$work/shell" -c "$work/settings.txt" "$log" > "$work/shell.out" ||
    fail "obsforge -o failed: $(cat "$work/shell.out")"
"$bin/obsforge" -F "$work/list.txt" -D "$work/dir.txt" -C "$work/settings.txt" > "$work/listed.out" ||
    fail "obsforge -F -D -C failed: $(cat "$work/listed.out")"
undated() { grep -v 'PGM / RUN BY / DATE' "$1"; }
built_files=$(cd "$work/built" && ls)
[ -n "$built_files" ] || fail "the build's obsforge wrote nothing"
for form in shell listed; do
    [ "$(cd "$work/$form" && ls)" = "$built_files" ] || fail "obsforge ($form form) wrote other files"
    for name in $built_files; do
        cmp -s <(undated "$work/built/$name") <(undated "$work/$form/$name") ||
            fail "obsforge ($form form) wrote another $name"
    done
done

# Both programs start from their desktop entries: obsforge without a file hands over to its installed
# dialog.
export XDG_CONFIG_HOME=$work/config
read_exec_line "$share/applications/example.korvextechnology.Obsforge.desktop"
QT_QPA_PLATFORM=offscreen "${exec_words[@]}" > "$work/dialog.out" 2>&1 &
dialog_pid=$!
dialog=$prefix/libexec/tessaview/obsforge-dialog
for _ in $(seq 1 100); do
    [ "$(readlink "/proc/$dialog_pid/exe" 2> /dev/null)" = "$dialog" ] && break
    kill -0 "$dialog_pid" 2> /dev/null || break
    sleep 0.1
done
[ "$(readlink "/proc/$dialog_pid/exe" 2> /dev/null)" = "$dialog" ] ||
    fail "Obsforge's desktop entry (${exec_words[*]}) did not start $dialog: $(cat "$work/dialog.out")"
kill "$dialog_pid" 2> /dev/null || true
wait "$dialog_pid" 2> /dev/null || true

# tessaview starts offscreen from its desktop entry, shows its main window and quits.
read_exec_line "$share/applications/example.korvextechnology.Tessaview.desktop"
TESSAVIEW_GRAB=$work/tessaview.png QT_QPA_PLATFORM=offscreen timeout 120 "${exec_words[@]}" > "$work/tessaview.out" 2>&1 ||
    fail "tessaview did not start and quit: $(cat "$work/tessaview.out")"
[ -s "$work/tessaview.png" ] || fail "tessaview showed no main window"

if [ "$failures" -gt 0 ]; then
    echo "check-install: $failures failures" >&2
    exit 1
fi
echo "check-install: the installed files of $build pass"
