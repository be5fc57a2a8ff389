// A counter that sends an order to the kitchen and is killed before its printer has the ticket,
// or that starts again afterwards. Usage: kitchen_process <folder of cysj.db> send|start.
// send: opens a table with two dishes and presses 送厨; once the ticket is committed and handed
// to the printer, prints "ready" and waits there, the printer never reached, until killed.
// start: logs in (which prints what a run left waiting), prints "ready", and waits.
#include "app/app.h"
#include "common/fake_desktop.h"
#include "common/screen_driver.h"
#include "program/program.h"
#include "qt/platform/printer_factory.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using testing_support::ScreenDriver;

void waitToBeKilled() {
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        pause();
}

// The printer as the program opens it, but the job stops before a byte is sent.
class StoppedBeforePrinting final : public printing::PrintDevice {
public:
    std::optional<std::string> print(const printing::Ticket&) override {
        waitToBeKilled();
        return std::nullopt;
    }
};

void sendAnOrder(app::App& app) {
    ScreenDriver(app.mainWindow).clickToolButton("工具条1", 3);
    ScreenDriver counter(app.orderScreen);
    counter.pick("组合框_餐台", "大厅01");
    counter.retype("组合框_人数", "2");
    counter.click("按钮_开台");
    counter.chooseGroup("卷帘式菜单_点菜", "热菜");
    counter.chooseItem("卷帘式菜单_点菜", "红烧肉/48元");
    counter.chooseGroup("卷帘式菜单_点菜", "凉菜");
    counter.chooseItem("卷帘式菜单_点菜", "拍黄瓜/12元");
    counter.click("按钮_送厨");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string mode = argv[2];
    testing_support::FakeDesktop desktop(argv[1]);
    app::App app(desktop);
    program::bindScreens(
        app,
        [&mode](const printing::PrinterSetting& setting) -> std::unique_ptr<printing::PrintDevice> {
            if (mode == "send") return std::make_unique<StoppedBeforePrinting>();
            return qtui::openPrinter(setting);
        });
    desktop.onModal = [&](ui::Window& window) {
        if (&window == &app.loginScreen) {
            ScreenDriver login(window);
            login.pick("组合框_用户", "管理员");
            login.type("编辑框_密码", "admin");
            login.click("按钮_登录");
        } else if (&window == &app.mainWindow) {
            if (mode == "send") sendAnOrder(app);
            waitToBeKilled();
        }
    };
    return app.run();
}
