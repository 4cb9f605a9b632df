# shellcheck shell=bash disable=SC2034,SC2154 # the variables are the sourcing scripts'; $work is theirs
# SPDX-License-Identifier: MIT
# Shared by build-deps.sh and build-qt.sh: the Debian source lines, the source packages, the cache key,
# the per-package log and the atomic move of a finished prefix into the cache. Sourced, not run.

windows_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(cd "$windows_dir/../.." && pwd)
toolchain_file="$repo_dir/cmake/toolchains/mingw-w64-x86_64.cmake"
host=x86_64-w64-mingw32
jobs=${UNQUELM_JOBS:-8}
cache_root=${UNQUELM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/unquelm/windows-deps}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

say() { echo "[$(date +%H:%M:%S)] $*" >&2; }
die() {
    say "error: $*"
    exit 1
}

# The apt sources apt itself reads: sources.list and the *.list / *.sources files beside it.
apt_source_files() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && echo "$f"
    done
}

# Whether any enabled deb-src entry is configured, in one-line or deb822 form.
deb_src_configured() {
    local f
    while read -r f; do
        case "$f" in
        *.sources)
            awk 'BEGIN { RS = ""; FS = "\n"; found = 0 }
                 { types = ""; enabled = "yes"
                   for (i = 1; i <= NF; i++) {
                       if ($i ~ /^[Tt]ypes:/) types = $i
                       if ($i ~ /^[Ee]nabled:/) { enabled = tolower($i); sub(/^enabled:[ \t]*/, "", enabled) }
                   }
                   if (types ~ /deb-src/ && enabled != "no") found = 1 }
                 END { exit found ? 0 : 1 }' "$f" && return 0
            ;;
        *) grep -Eq '^[[:space:]]*deb-src[[:space:]]' "$f" && return 0 ;;
        esac
    done < <(apt_source_files)
    return 1
}

# One-line deb-src entries for the Debian archive entries configured here: those whose suite is this
# release's codename or one of its -updates/-security suites and that carry the main component.
# Third-party repositories (their own suite names or components) are left out.
derive_deb_src_lines() {
    local codename f
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || die "no VERSION_CODENAME in /etc/os-release"
    while read -r f; do
        case "$f" in
        *.sources)
            # deb822: one stanza per paragraph; continuation lines start with blanks
            awk -v codename="$codename" '
                function flush(   n, m, u, s, i, j, opts) {
                    if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no" && (" " comps " ") ~ / main /) {
                        opts = ""
                        if (signed != "") opts = opts " signed-by=" signed
                        if (archs != "") { gsub(/[ \t]+/, ",", archs); opts = opts " arch=" archs }
                        if (opts != "") opts = " [" substr(opts, 2) "]"
                        n = split(uris, u, /[ \t]+/); m = split(suites_s, s, /[ \t]+/)
                        for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                            if (u[i] != "" && (s[j] == codename || index(s[j], codename "-") == 1))
                                print "deb-src" opts " " u[i] " " s[j] " " comps
                    }
                    types = uris = suites_s = comps = signed = archs = ""; enabled = "yes"; field = ""
                }
                function value(line) { sub(/^[^:]*:[ \t]*/, "", line); return line }
                BEGIN { enabled = "yes" }
                /^#/ { next }
                /^[ \t]*$/ { flush(); next }
                /^[ \t]/ { line = $0; sub(/^[ \t]+/, "", line)
                           if (field == "uris") uris = uris " " line
                           else if (field == "suites") suites_s = suites_s " " line
                           else if (field == "components") comps = comps " " line
                           next }
                { key = tolower($0); sub(/:.*/, "", key); field = key
                  if (key == "types") types = value($0)
                  else if (key == "uris") uris = value($0)
                  else if (key == "suites") suites_s = value($0)
                  else if (key == "components") comps = value($0)
                  else if (key == "signed-by") signed = value($0)
                  else if (key == "architectures") archs = value($0)
                  else if (key == "enabled") enabled = tolower(value($0)) }
                END { flush() }' "$f"
            ;;
        *)
            # one-line: deb [options] uri suite component...
            awk -v codename="$codename" '
                $1 == "deb" {
                    i = 2; opts = ""
                    if ($2 ~ /^\[/) { while (i <= NF) { opts = opts (opts == "" ? "" : " ") $i; if ($i ~ /\]$/) break; i++ }; i++ }
                    uri = $i; suite = $(i + 1); comps = ""
                    for (k = i + 2; k <= NF; k++) comps = comps " " $k
                    if ((suite == codename || index(suite, codename "-") == 1) && (comps " ") ~ / main /)
                        print "deb-src" (opts == "" ? "" : " " opts) " " uri " " suite comps
                }' "$f"
            ;;
        esac
    done < <(apt_source_files) | awk '!seen[$0]++'
}

# Adds the derived deb-src lines in a file of their own when no deb-src is configured, and refreshes
# the package lists then.
ensure_deb_src() {
    deb_src_configured && return 0
    local lines list=/etc/apt/sources.list.d/unquelm-deb-src.list
    lines=$(derive_deb_src_lines)
    [ -n "$lines" ] || die "no Debian archive entry found in the apt sources to derive a deb-src line from"
    say "adding $list:"
    echo "$lines" >&2
    printf '# source packages for cross-building the Windows dependencies, derived from the deb entries\n%s\n' \
        "$lines" | "${sudo_cmd[@]}" tee "$list" >/dev/null
    "${sudo_cmd[@]}" apt-get update -q >&2
}

# "NAME VERSION" for each source package named, in order: the version apt-get source would fetch (the
# candidate among the deb-src entries), without its epoch, as in the .dsc file's name. One apt call for
# all, since it is most of what a cached run costs; the package lists are fetched once when they lack one.
candidate_versions() {
    local out
    out=$(_candidate_versions "$@") || {
        "${sudo_cmd[@]}" apt-get update -q >&2
        out=$(_candidate_versions "$@") || die "apt-get source knows not all of: $*"
    }
    echo "$out"
}
_candidate_versions() {
    apt-get source --print-uris -qq "$@" 2>/dev/null | awk -v names="$*" '
        $2 ~ /\.dsc$/ { dsc = $2; sub(/\.dsc$/, "", dsc); i = index(dsc, "_")
                         version[substr(dsc, 1, i - 1)] = substr(dsc, i + 1) }
        END { n = split(names, name, " ")
              for (k = 1; k <= n; k++) { if (!(name[k] in version)) exit 1; print name[k], version[name[k]] } }'
}

# The versions of a source package that the deb-src entries offer, newest first.
source_versions() {
    local v sorted=() i
    while read -r v; do
        i=${#sorted[@]}
        sorted+=("$v")
        while [ "$i" -gt 0 ] && dpkg --compare-versions "${sorted[i - 1]}" lt "$v"; do
            sorted[i]=${sorted[i - 1]}
            i=$((i - 1))
        done
        sorted[i]=$v
    done < <(apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | awk '!seen[$0]++')
    printf '%s\n' "${sorted[@]}"
}

# Unpacks a source package into $work/src/NAME and prints the unpacked folder. The newest version
# comes first; when a mirror cannot serve its files (some serve the security suite's binaries only),
# the next older version is taken and the fallback is said and recorded in $work/log/versions.txt.
fetch_source() {
    local name=$1 dir version log
    log="$work/log/apt-source-$name.log"
    mkdir -p "$work/src/$name"
    dir=$(find "$work/src/$name" -mindepth 1 -maxdepth 1 -type d | head -1)
    if [ -z "$dir" ]; then
        : >"$log"
        local fetched=""
        while read -r version; do
            [ -n "$version" ] || continue
            if (cd "$work/src/$name" && apt-get source -qq "$name=$version") >>"$log" 2>&1; then
                fetched=$version
                break
            fi
            say "apt-get source $name=$version failed, trying an older version"
            find "$work/src/$name" -mindepth 1 -delete
        done < <(source_versions "$name")
        if [ -z "$fetched" ]; then
            tail -20 "$log" >&2
            die "apt-get source $name failed"
        fi
        echo "$name $fetched" >>"$work/log/versions.txt"
        dir=$(find "$work/src/$name" -mindepth 1 -maxdepth 1 -type d | head -1)
        [ -n "$dir" ] || die "apt-get source $name left no folder"
    fi
    echo "$dir"
}

# What the toolchain is: the compiler's version and the Debian packages of the compiler, the C runtime
# and the headers. Part of every cache key.
toolchain_identity() {
    "$host-g++-posix" --version | head -1
    dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
        mingw-w64-x86-64-dev 2>/dev/null
    (cd "$(dirname "$toolchain_file")" && sha256sum ./*.cmake)
}

# Runs one package's build step with its output in $work/log/NAME.log; on failure shows the log's tail.
# Prints the wall time of each package when it ends.
run_logged() {
    local name=$1 start rc
    shift
    start=$(date +%s)
    say "building $name (log: $work/log/$name.log)"
    set +e
    (
        set -e
        "$@"
    ) >"$work/log/$name.log" 2>&1
    rc=$?
    set -e
    if [ $rc -ne 0 ]; then
        echo "----- last lines of $work/log/$name.log -----" >&2
        tail -40 "$work/log/$name.log" >&2
        die "$name failed"
    fi
    local secs=$(($(date +%s) - start))
    say "built $name in ${secs}s"
    echo "$name ${secs}s" >>"$work/log/times.txt"
}

# Moves a finished staging prefix into the cache under its key, atomically: a rename within one file
# system, so the key's folder either is absent or complete.
publish_prefix() {
    local staging=$1 prefix=$2
    mkdir -p "$(dirname "$prefix")"
    if [ -d "$prefix" ]; then
        rm -rf "$staging"
        return 0
    fi
    mv -T "$staging" "$prefix"
}

# Removes the staging and work folders that interrupted or failed builds of other keys left behind,
# unless a build of that key is running (it holds the key's lock). Finished keys keep their logs.
remove_stale_builds() {
    local d k
    for d in "$cache_root"/.staging-* "$cache_root"/.work-* "$cache_root"/.lock-*; do
        [ -e "$d" ] || continue
        k=${d##*/.staging-}
        k=${k##*/.work-}
        k=${k##*/.lock-}
        [ "$k" = "$1" ] || [ -d "$cache_root/$k" ] && continue
        (
            exec 8>"$cache_root/.lock-$k"
            flock -n 8 && rm -rf "$cache_root/.staging-$k" "$cache_root/.work-$k" "$cache_root/.lock-$k"
        ) || true
    done
}
