# shellcheck shell=bash
# What build-qt.sh and build-libsodium.sh share, sourced by both: one build at a time per machine,
# Debian's own source fetched through apt's deb-src entries (build.sh adds them if missing), the
# cache key and the install prefix, MinGW-w64's posix compilers first on PATH.
#
# cross_begin NAME PACKAGE COMPILER [LABEL] sets cache, jobs, source_version, upstream, source_dir, key,
# prefix and work from configure_options (which the caller sets first). The key is a hash of the
# source version, the configure line and COMPILER's version, so a later run with the same inputs
# finds the earlier result and any change to them builds a new one. When that result is complete,
# it prints the prefix and ends the script.

cross_begin() {
    local name=$1 compiler=$3 label=${4:-$1}
    package=$2
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/geography-test
    # shellcheck disable=SC2034 # for the caller's make
    jobs=${GEO_JOBS:-$(nproc)}

    # A second run waits here and then finds the first one's result.
    mkdir -p "$cache/src"
    exec 9>"$cache/$name-build.lock"
    flock 9

    source_version=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)
    if [ -z "$source_version" ]; then
        echo "apt knows no source package $package: add deb-src entries to the apt sources." >&2
        exit 1
    fi
    # 5.15.8+dfsg-11 and 1.0.18-1 name the upstream releases 5.15.8 and 1.0.18.
    upstream=${source_version#*:}
    upstream=${upstream%%[+-]*}
    source_dir="$cache/src/$package-$source_version"

    # shellcheck disable=SC2154 # configure_options: the caller's
    key=$( {
        echo "$source_version"
        printf '%s\n' "${configure_options[@]}"
        "$compiler" --version | head -n 1
    } | sha256sum | cut -c1-12)
    prefix="$cache/$name-$upstream-win32-$key"
    work="$prefix.build"

    if [ -f "$prefix/.complete" ]; then
        echo "$label $upstream for 32-bit Windows is already built in $prefix" >&2
        echo "$prefix"
        exit 0
    fi
}

# Unpacks the source once; a command given is run inside it right after unpacking.
cross_fetch_source() {
    [ -f "$source_dir/.unpacked" ] && return 0
    rm -rf "$source_dir" "$source_dir.tmp"
    mkdir -p "$source_dir.tmp"
    (cd "$source_dir.tmp" && apt-get source -q "$package=$source_version" >&2)
    local unpacked
    unpacked=$(find "$source_dir.tmp" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
    mv "$unpacked" "$source_dir"
    rm -rf "$source_dir.tmp"
    if [ $# -gt 0 ]; then
        (cd "$source_dir" && "$@" >prepare.log 2>&1) || { tail -n 20 "$source_dir/prepare.log" >&2; exit 1; }
    fi
    touch "$source_dir/.unpacked"
}

# MinGW-w64's posix thread model (its win32 model has no std::mutex in GCC 12) under the names the
# build systems call. The system's default alternative is left alone: a private directory of links.
cross_use_posix_compilers() {
    local compilers="$cache/mingw-posix-bin" tool
    mkdir -p "$compilers"
    for tool in gcc g++ c++ cpp; do
        ln -sfn "/usr/bin/i686-w64-mingw32-$tool-posix" "$compilers/i686-w64-mingw32-$tool"
    done
    export PATH="$compilers:$PATH"
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
}

# Marks the result complete and drops what only a rebuild needs (the build tree, the source).
cross_finish() {
    printf '%s\n' "$source_version" "${configure_options[@]}" >"$prefix/.configure-line"
    touch "$prefix/.complete"
    rm -rf "$work" "$source_dir"
    echo "$prefix"
}
