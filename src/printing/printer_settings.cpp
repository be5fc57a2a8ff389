/*
 * Reads and writes printer settings in the 打印机 table and their categories in 打印机分类, tied together
 * by printer name. readPrinters reads every printer in insertion order, then runs one category
 * query per printer. storePrinter replaces a printer by deleting its name's rows and adding fresh
 * ones in one write, and deletePrinter removes both tables' rows. The connection kind is stored as
 * a name and mapped back by its position in kLinks.
 */
#include "printing/printer_settings.h"

#include "store/query.h"

namespace printing {
namespace {

// Indexed by PrinterLink's numeric value in both directions, so this order defines the mapping
// between stored names and links.
constexpr const char* kLinks[] = {"网络", "设备", "系统"};

std::string linkName(PrinterLink link) {
    return kLinks[static_cast<int>(link)];
}

PrinterLink linkNamed(const std::string& name) {
    for (int link = 0; link < 3; ++link)
        if (name == kLinks[link]) return static_cast<PrinterLink>(link);
    // An unknown stored name reads as Network instead of failing the read.
    return PrinterLink::Network;
}

bool removeNamed(app::Action& action, const std::string& name) {
    // Categories are removed only when the printer rows were deleted without failure.
    return action.table("打印机").DeleteWhere({{"名称", name}}) &&
           action.table("打印机分类").DeleteWhere({{"打印机", name}});
}

} // namespace

std::optional<std::vector<PrinterSetting>> readPrinters(app::Action& action) {
    if (!action.openData()) return std::nullopt;
    store::Database& database = action.app().database;
    std::vector<PrinterSetting> printers;
    store::Query all(database, "SELECT 名称, 连接, 地址, 端口, 纸宽, 编码, 切纸, 钱箱, 打印小票, "
                               "打印日结 FROM 打印机 ORDER BY rowid");
    while (all.next()) {
        PrinterSetting printer;
        printer.name = all.text(0);
        printer.link = linkNamed(all.text(1));
        printer.address = all.text(2);
        printer.port = static_cast<int>(all.integer(3));
        printer.paperMillimetres = static_cast<int>(all.integer(4));
        // An unrecognised encoding name reads as Gb18030.
        printer.encoding = encodingNamed(all.text(5)).value_or(TextEncoding::Gb18030);
        printer.cut = all.integer(6) != 0;
        printer.openDrawer = all.integer(7) != 0;
        printer.receipts = all.integer(8) != 0;
        printer.dayClose = all.integer(9) != 0;
        printers.push_back(std::move(printer));
    }
    // The categories are queried after the printer query has been read to the end, one query per
    // printer.
    for (PrinterSetting& printer : printers) {
        store::Query categories(database,
                                "SELECT 分类 FROM 打印机分类 WHERE 打印机 = ? ORDER BY rowid");
        categories.bind(printer.name);
        while (categories.next())
            printer.categories.push_back(categories.text(0));
    }
    // Failure is checked on the action once both reads are done; a failed action gives nothing
    // instead of what was read.
    if (action.failed()) return std::nullopt;
    return printers;
}

std::optional<std::vector<PrinterSetting>> readPrinters(app::App& app) {
    app::Action action(app, app.mainWindow);
    return readPrinters(action);
}

bool storePrinter(app::App& app, const PrinterSetting& printer) {
    app::Action action(app, app.mainWindow);
    // Deleting the name's rows first means saving under an existing name replaces its categories
    // instead of adding to them.
    if (!action.beginWrite() || !removeNamed(action, printer.name)) return false;
    store::Cursor& printers = action.table("打印机");
    store::Cursor& categories = action.table("打印机分类");
    // The chain of && stops at the first write that fails.
    bool stored = printers.BeginAdd() && printers.Write("名称", printer.name) &&
                  printers.Write("连接", linkName(printer.link)) &&
                  store::writeTextOrNothing(printers, "地址", printer.address) &&
                  printers.Write("端口", printer.port) &&
                  printers.Write("纸宽", printer.paperMillimetres) &&
                  printers.Write("编码", std::string(encodingName(printer.encoding))) &&
                  printers.Write("切纸", printer.cut ? 1 : 0) &&
                  printers.Write("钱箱", printer.openDrawer ? 1 : 0) &&
                  printers.Write("打印小票", printer.receipts ? 1 : 0) &&
                  printers.Write("打印日结", printer.dayClose ? 1 : 0) && printers.Commit();
    // Once stored is false the remaining categories are skipped.
    for (const std::string& category : printer.categories)
        stored = stored && categories.BeginAdd() && categories.Write("打印机", printer.name) &&
                 categories.Write("分类", category) && categories.Commit();
    // The transaction commits only when every write succeeded.
    return stored && action.commit();
}

bool deletePrinter(app::App& app, const std::string& name) {
    app::Action action(app, app.mainWindow);
    return action.beginWrite() && removeNamed(action, name) && action.commit();
}

} // namespace printing
