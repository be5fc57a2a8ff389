# Used by scripts/windows: stages the Windows program with everything it loads, and makes the
# installer from the stage with NSIS.
#
#   stage/program/  veltrano.exe, veltrano-db.exe, every DLL they and the plugins need (Qt, libpq,
#                   SQLite, MinGW's runtime), the platform and style plugins, Qt's Chinese catalogue
#   stage/data/     the delivered cysj.db
#   stage/veltrano.ico

# Where a DLL the program needs is found: MinGW's runtime, then the libraries built for it. A name
# found in none is the system's own (KERNEL32.dll, USER32.dll, ...).
windows_dll_folders() {
    echo /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib \
        "$WINDOWS_DEPS/qt/bin" "$WINDOWS_DEPS/pq/bin" "$WINDOWS_DEPS/sqlite/bin"
}

# copy_needed_dlls <program folder> <file...>: copies into the folder every DLL the files import,
# and the DLLs those import, until nothing new is needed.
copy_needed_dlls() {
    local into="$1"
    shift
    local pending=("$@") file name folder found
    while [ ${#pending[@]} -gt 0 ]; do
        file="${pending[0]}"
        pending=("${pending[@]:1}")
        while read -r name; do
            # Windows reads the names without regard to case: LIBPQ.dll is libpq.dll.
            [ -n "$(find "$into" -maxdepth 1 -iname "$name")" ] && continue
            for folder in $(windows_dll_folders); do
                found="$(find "$folder" -maxdepth 1 -type f -iname "$name" | head -n 1)"
                if [ -n "$found" ]; then
                    cp "$found" "$into/"
                    pending+=("$into/$(basename "$found")")
                    break
                fi
            done
        done < <(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ { print $3 }')
    done
}

# stage_windows_program <build folder> <stage folder>
stage_windows_program() {
    local build="$1" stage="$2"
    rm -rf "$stage"
    mkdir -p "$stage/program/platforms" "$stage/program/styles" "$stage/program/translations" \
        "$stage/data"
    cp "$build/bin/veltrano.exe" "$build/bin/veltrano-db.exe" "$stage/program/"
    # Qt looks for its plugins in folders beside the program, and the program for Qt's catalogue.
    cp "$WINDOWS_DEPS/qt/plugins/platforms/qwindows.dll" "$stage/program/platforms/"
    cp "$WINDOWS_DEPS/qt/plugins/styles/qwindowsvistastyle.dll" "$stage/program/styles/"
    cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/program/translations/"
    copy_needed_dlls "$stage/program" "$stage/program"/*.exe "$stage/program/platforms"/*.dll \
        "$stage/program/styles"/*.dll
    x86_64-w64-mingw32-strip "$stage/program"/*.exe "$stage/program"/*.dll \
        "$stage/program/platforms"/*.dll "$stage/program/styles"/*.dll
    cp "$build/packaging/delivered/cysj.db" "$stage/data/cysj.db"
    cp "$build/packaging/windows/veltrano.ico" "$stage/veltrano.ico"
}

# make_windows_installer <stage folder> <installer file>
make_windows_installer() {
    local stage="$1" installer="$2"
    makensis -V2 -DSTAGE="$stage" -DOUTFILE="$installer" \
        "$VELTRANO_ROOT/packaging/windows/veltrano.nsi"
}
