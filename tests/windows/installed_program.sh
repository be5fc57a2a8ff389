#!/usr/bin/env bash
# The Windows installer and the installed program under wine, as a restaurant meets them:
#   installed_program.sh <veltrano-setup.exe> <folder for the screenshots>
# A fresh wine prefix on a display of its own (Xvfb). The installer runs silently and puts the
# program in Program Files and the delivered database in %ProgramData%\Veltrano; a second run
# keeps the data. The installed program is then driven with real mouse clicks and keys (xdotool):
# log in, open a table, add a dish, settle in cash. The file is read back with Linux's sqlite3,
# and the receipt is read from the tests' TCP printer. The silent uninstaller removes the program
# and keeps the data. The screenshots are what the display showed at each step.
set -euo pipefail

installer="$(realpath "$1")"
shots="$(realpath -m "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$shots"
work="$(mktemp -d /tmp/veltrano-wine-XXXXXX)"
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAILED: $*" >&2
    shot failure
    exit 1
}

# within <seconds> <command...>: whether the command succeeds within that time, tried again and
# again until then.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
# wait_until <what> <command...>: waits at most a minute for the command to succeed.
wait_until() {
    local what="$1"
    shift
    within 60 "$@" || fail "$what"
}

# A display of the test's own, whose frame buffer is a file the screenshots are made from.
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1280x1024x24 -fbdir "$work" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display" WINEPREFIX="$work/prefix" WINEDEBUG=-all
# No Mono or Gecko: the prefix is made without asking for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wait_until "the display starts" xdotool getdisplaygeometry

shot() { /usr/bin/python3 "$here/screen_png.py" "$work/Xvfb_screen0" "$shots/$1.png" || true; }

wineboot --init
drive_c="$WINEPREFIX/drive_c"
program="$drive_c/Program Files/Veltrano"
data="$drive_c/ProgramData/Veltrano"

echo "== the installer, silently"
wine "$installer" /S
wineserver --wait
for file in veltrano.exe veltrano-db.exe uninstall.exe Qt6Widgets.dll libpq.dll libstdc++-6.dll \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qtbase_zh_CN.qm; do
    [ -f "$program/$file" ] || fail "the installer left out $file"
done
[ -f "$data/cysj.db" ] || fail "no delivered database in ProgramData"
[ ! -e "$program/cysj.db" ] || fail "a database beside the installed program"
[ -f "$drive_c/users/Public/Desktop/Veltrano.lnk" ] || fail "no desktop shortcut"
[ -f "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Veltrano.lnk" ] ||
    fail "no start-menu shortcut"

echo "== installing again keeps the data"
sqlite3 "$data/cysj.db" "INSERT INTO 程序设置 (名称, 值) VALUES ('安装测试', '保留')"
wine "$installer" /S
wineserver --wait
[ "$(sqlite3 "$data/cysj.db" "SELECT 值 FROM 程序设置 WHERE 名称 = '安装测试'")" = 保留 ] ||
    fail "installing again replaced the restaurant's data"

echo "== a receipt printer on the network"
/usr/bin/python3 -u - "$work/receipt.bin" >"$work/port" <<'PY' &
import socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen()
print(server.getsockname()[1])
with open(sys.argv[1], "ab") as receipt:
    while True:
        connection, _ = server.accept()
        with connection:
            while chunk := connection.recv(65536):
                receipt.write(chunk)
                receipt.flush()
PY
pids+=($!)
wait_until "the printer listens" test -s "$work/port"
sqlite3 "$data/cysj.db" "INSERT INTO 打印机 (名称, 连接, 地址, 端口, 纸宽, 编码, 切纸, 钱箱, 打印小票,
    打印日结) VALUES ('前台', '网络', '127.0.0.1', $(cat "$work/port"), 80, 'GBK', 1, 0, 1, 0)"

echo "== the installed program"
wine "C:\\Program Files\\Veltrano\\veltrano.exe" >"$work/program.log" 2>&1 &
pids+=($!)

# The visible window of the given size, and where it is.
window_of_size() {
    local id
    for id in $(xdotool search --onlyvisible --name "Veltrano" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then
            echo "$X $Y"
            return 0
        fi
    done
    return 1
}
message_up() { xdotool search --onlyvisible --name "^信息：$"; }
message_gone() { ! message_up; }
# click <left> <top>: a click at that place of the window whose corner is at base_x, base_y.
click() {
    xdotool mousemove $((base_x + $1)) $((base_y + $2)) click 1
}
# drawn <left> <top> <width> <height>: whether something is drawn there, from the same corner.
drawn() {
    /usr/bin/python3 "$here/screen_png.py" "$work/Xvfb_screen0" --ink \
        $((base_x + $1)) $((base_y + $2)) "$3" "$4"
}
stored() { [ "$(sqlite3 "$data/cysj.db" "$1")" = "$2" ]; }
# answer <step>: the message the last click brought up, seen and closed with Enter.
answer() {
    wait_until "a message after: $1" message_up
    shot "$1"
    xdotool key Return
    wait_until "the message after $1 closes" message_gone
}

# The places below are those of the screens' layout tables, from the corner of the window.
wait_until "the login screen" window_of_size 402 308
read -r base_x base_y < <(window_of_size 402 308)
shot 1-login
click 249 177 # the password
xdotool type --delay 50 admin
click 198 244 # 登录
wait_until "the main window" window_of_size 1024 768
read -r base_x base_y < <(window_of_size 1024 768)
shot 2-main-window

click 145 76 # 开台点菜
wait_until "the order screen" window_of_size 1024 630
xdotool key Down # the first table, in the table box that has the focus
click 380 149    # the number of guests
xdotool key ctrl+a
xdotool type 2
click 517 148 # 开台
answer 3-table-opened
click 111 202 # the first group of the menu
wait_until "the group's dishes show" drawn 12 226 30 16
click 57 234 # its first dish
wait_until "the dish is stored" stored "SELECT 菜品 FROM 明细" 拍黄瓜
shot 4-dish-added

click 222 76 # 买单结账
# Its 结 账 button lies where the order screen shows an empty part of its list.
wait_until "the checkout screen" drawn 850 683 30 16
click 551 167 # the order
click 890 641 # what the guest gives
xdotool type 20
click 864 691 # 结 账
answer 5-settled

echo "== the data, read back on Linux"
orders="$(sqlite3 "$data/cysj.db" "SELECT 台号, 人数, 金额, 状态 FROM 流水")"
lines="$(sqlite3 "$data/cysj.db" "SELECT 菜品, 数量, 金额 FROM 明细")"
echo "$orders"
echo "$lines"
[ "$orders" = "大厅01|2|12|1" ] || fail "the order as stored: $orders"
[ "$lines" = "拍黄瓜|1|12" ] || fail "its lines as stored: $lines"

echo "== the receipt"
expect_on_receipt() {
    grep -q "$(printf '%s' "$1" | iconv -f UTF-8 -t GBK)" "$work/receipt.bin"
}
wait_until "a receipt with the dish" expect_on_receipt 拍黄瓜
for text in 大厅01 找零; do
    expect_on_receipt "$text" || fail "no $text on the receipt"
done

echo "== closing the program"
gone() { ! pgrep -f 'Program Files.Veltrano.veltrano.exe' >/dev/null; }
# The first click after a message may only bring the main window forward under wine.
for _ in 1 2 3; do
    click 983 21 # 关闭
    within 10 gone && break
done
gone || fail "the program ends"
wineserver --wait
# The day's backup, taken at the start, lies beside the data, not beside the program.
compgen -G "$data/backups/cysj-*.db" >/dev/null || fail "no backup beside the data"
[ ! -e "$program/backups" ] || fail "backups beside the program"

echo "== uninstalling keeps the data"
wine "C:\\Program Files\\Veltrano\\uninstall.exe" /S
wineserver --wait
wait_until "the program folder goes" test ! -e "$program/veltrano.exe"
[ -f "$data/cysj.db" ] || fail "uninstalling took the data"
[ "$(sqlite3 "$data/cysj.db" "SELECT COUNT(*) FROM 流水")" = 1 ] || fail "the data changed"
echo "installed program under wine: passed"
