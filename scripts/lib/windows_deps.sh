# Used by scripts/windows: the Windows build's tools from Debian, and its libraries built once from
# Debian's own sources into build/windows-deps/ (outside git), which later runs reuse.
#
#   qt/      Qt 6.4.2's qtbase, a shared cross build (Core, Gui, Widgets, Network, PrintSupport)
#   sqlite/  SQLite's amalgamation with Debian's patches and options, a static library
#   pq/      libpq from postgresql-15, without SSL (no OpenSSL for MinGW in Debian)
#   gtest/   GoogleTest from libgtest-dev's sources, for the tests that run under wine
#
# A step that finished leaves a stamp in build/windows-deps/stamps/, named with what it built from.

WINDOWS_DEPS="$VELTRANO_ROOT/build/windows-deps"
WINDOWS_TOOLCHAIN="$VELTRANO_ROOT/cmake/mingw-w64-x86_64.cmake"

WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    wine wine64 nsis dpkg-dev ninja-build tcl librsvg2-bin libgtest-dev xvfb xdotool xauth
    icoutils qt6-translations-l10n sqlite3 python3 python3-pil
)

# The Debian source packages, pinned to the versions the host's own packages are.
QT_SOURCE="qt6-base=6.4.2+dfsg-10"
SQLITE_SOURCE="sqlite3=3.40.1-2+deb12u2"
POSTGRESQL_SOURCE="postgresql-15=15.18-0+deb12u1"

# SQLite's options as Debian builds its library (its rules, and what its configure adds: FTS4,
# FTS5, the math functions), so that both programs read a file alike.
SQLITE_OPTIONS=(
    -O2 -fno-strict-aliasing -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5
    -DSQLITE_ENABLE_MATH_FUNCTIONS
    -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS
    -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY
    -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ALLOW_ROWID_IN_VIEW
    -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1
    -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS3_TOKENIZER=1
    -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK
    -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB -DSQLITE_MAX_VARIABLE_NUMBER=250000
)

as_root() {
    if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

stamped() { [ -f "$WINDOWS_DEPS/stamps/$1" ]; }
stamp() { mkdir -p "$WINDOWS_DEPS/stamps" && touch "$WINDOWS_DEPS/stamps/$1"; }

install_windows_packages() {
    VELTRANO_PACKAGES=("${WINDOWS_PACKAGES[@]}")
    install_missing_packages
}

# apt-get source needs the suites' source lines; they are added beside the system's own.
fetch_windows_sources() {
    stamped sources && return
    local list=/etc/apt/sources.list.d/veltrano-deb-src.sources
    if ! grep -rqs "^Types: deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
        as_root tee "$list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
        as_root apt-get update
    fi
    mkdir -p "$WINDOWS_DEPS/src"
    (cd "$WINDOWS_DEPS/src" &&
        apt-get source --download-only "$QT_SOURCE" "$SQLITE_SOURCE" "$POSTGRESQL_SOURCE")
    stamp sources
}

# extract <dsc glob> <folder>: the source package with Debian's patches applied, afresh.
extract_source() {
    local dsc
    dsc="$(ls "$WINDOWS_DEPS"/src/$1)"
    rm -rf "$WINDOWS_DEPS/$2"
    (cd "$WINDOWS_DEPS" && dpkg-source -x --no-check "$dsc" "$2" >/dev/null)
}

build_windows_qt() {
    stamped qtbase-6.4.2 && return
    echo "scripts/windows: building qtbase for Windows (about 45 CPU-minutes)"
    rm -rf "$WINDOWS_DEPS/qtbase-src" "$WINDOWS_DEPS/qtbase-build" "$WINDOWS_DEPS/qt"
    mkdir -p "$WINDOWS_DEPS/qtbase-src"
    # The upstream tarball as Debian ships it: Debian's patches are for its Linux packages.
    tar -xf "$WINDOWS_DEPS"/src/qt6-base_6.4.2+dfsg.orig.tar.xz -C "$WINDOWS_DEPS/qtbase-src" \
        --strip-components=1
    cmake -S "$WINDOWS_DEPS/qtbase-src" -B "$WINDOWS_DEPS/qtbase-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$WINDOWS_DEPS/qt" -DCMAKE_BUILD_TYPE=Release \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF \
        -DFEATURE_schannel=ON -DFEATURE_openssl=OFF -DFEATURE_sql=OFF \
        -DFEATURE_tabletevent=OFF
    cmake --build "$WINDOWS_DEPS/qtbase-build" --parallel "$(nproc)"
    cmake --install "$WINDOWS_DEPS/qtbase-build"
    stamp qtbase-6.4.2
}

build_windows_sqlite() {
    stamped sqlite-3.40.1 && return
    extract_source 'sqlite3_*.dsc' sqlite-src
    local host="$WINDOWS_DEPS/sqlite-src/host"
    mkdir -p "$host"
    # The amalgamation and the shell are generated on this machine, then compiled for Windows:
    # the library for the program, the shell for the tests that read a file as another program.
    (cd "$host" && ../configure --disable-tcl >/dev/null && make sqlite3.c shell.c)
    rm -rf "$WINDOWS_DEPS/sqlite"
    mkdir -p "$WINDOWS_DEPS/sqlite/include" "$WINDOWS_DEPS/sqlite/lib" "$WINDOWS_DEPS/sqlite/bin"
    cp "$host/sqlite3.h" "$WINDOWS_DEPS/sqlite/include/"
    x86_64-w64-mingw32-gcc-posix -c "${SQLITE_OPTIONS[@]}" "$host/sqlite3.c" -o "$host/sqlite3.obj"
    x86_64-w64-mingw32-ar rcs "$WINDOWS_DEPS/sqlite/lib/libsqlite3.a" "$host/sqlite3.obj"
    x86_64-w64-mingw32-gcc-posix -O2 -I"$host" "$host/shell.c" "$host/sqlite3.obj" \
        -o "$WINDOWS_DEPS/sqlite/bin/sqlite3.exe"
    stamp sqlite-3.40.1
}

build_windows_libpq() {
    stamped libpq-15.18 && return
    extract_source 'postgresql-15_*.dsc' pg-src
    rm -rf "$WINDOWS_DEPS/pq"
    (cd "$WINDOWS_DEPS/pg-src" &&
        ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
            --prefix="$WINDOWS_DEPS/pq" --without-readline --without-zlib --without-icu \
            --without-openssl --without-gssapi --without-ldap >/dev/null &&
        for dir in src/include src/common src/port src/interfaces/libpq; do
            make -C "$dir" -j"$(nproc)" >/dev/null
        done &&
        make -C src/include install >/dev/null &&
        make -C src/interfaces/libpq install >/dev/null)
    stamp libpq-15.18
}

build_windows_gtest() {
    stamped gtest && return
    rm -rf "$WINDOWS_DEPS/gtest-build" "$WINDOWS_DEPS/gtest"
    cmake -S /usr/src/googletest -B "$WINDOWS_DEPS/gtest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$WINDOWS_DEPS/gtest" -DBUILD_GMOCK=ON
    cmake --build "$WINDOWS_DEPS/gtest-build"
    cmake --install "$WINDOWS_DEPS/gtest-build"
    stamp gtest
}

build_windows_deps() {
    install_windows_packages
    fetch_windows_sources
    build_windows_sqlite
    build_windows_libpq
    build_windows_gtest
    build_windows_qt
}
