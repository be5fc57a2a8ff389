/*
 * Builds one settled order straight in the database, renders it as a receipt or pre-bill at both
 * paper widths and checks the result line by line. Each render reads the order and the restaurant
 * back, lays them out as a ticket for the given column count and encodes the ticket to printer
 * bytes. It then decodes those bytes again with the named iconv encoding, so the checks see what a
 * printer would print, and any byte the decoder cannot place becomes a fault. The order's three
 * lines add up to its stored 1276, paid with 1300 for 24 of change, and its remark repeats those
 * figures in brackets before the cashier's own words. Later tests change the settlement or add
 * payments, adjustments or control bytes. The free tests at the end check encoding, printable text
 * and wrapping on their own.
 */
#include "app/app_fixture.h"
#include "printing/escpos.h"
#include "printing/escpos_decoder.h"
#include "printing/receipt.h"
#include "printing/receipt_source.h"

#include <string>
#include <vector>

namespace {

using printing::ReceiptKind;
using printing::TextEncoding;
using testing_support::decodeEscPos;
using testing_support::Printout;

// The order number shared by the order, its lines, its settlement and every later insert, so
// readReceipt finds them all.
const std::string kNumber = "20221028120000";

class ReceiptTest : public testing_support::AppTest {
protected:
    ReceiptTest() {
        // The amount 1276 and status 1 mark the order settled; the remark holds the payment
        // figures in brackets, a CR LF, then the cashier's words.
        executeSql("INSERT INTO 流水 VALUES ('" + kNumber +
                   "', '2022年10月28日12时', '牡丹厅', 6, "
                   "1276, 1, '服务员-小李', '[实收：1300元]' || char(13, 10) || "
                   "'[找零：24元]开发票')");
        // 96 + 1000 + 180 = 1276, the order's stored amount; the long name fits one row at neither
        // width, and the last line, 6 times 30, has a quantity of two digits.
        executeSql("INSERT INTO 明细 (单号, 菜品, 单价, 数量, 金额, 分类) VALUES "
                   "('" +
                   kNumber +
                   "', '红烧肉', 48, 2, 96, '热菜'), "
                   "('" +
                   kNumber +
                   "', '秘制葱油拌面配手工辣椒酱和溏心蛋', 1000, 1, 1000, '主食'), "
                   "('" +
                   kNumber + "', 'Coca-Cola 330ml', 6, 30, 180, '酒水')");
        // 1300 received for a due of 1276 leaves the 24 of change.
        executeSql(
            "INSERT INTO 结账记录 (单号, 结账时间, 应收, 实收, 找零, 付款方式, 操作员) VALUES ('" +
            kNumber +
            "', '2022-10-28 13:40:02', 1276, "
            "1300, 24, '现金', '收银-小王')");
        // The first field prints as the ticket's title and the last as its final line, as the
        // first test checks.
        printing::storeRestaurant(
            app, {"老陈家常菜", "幸福路 8 号", "010-1234 5678", "谢谢惠顾，欢迎再来"});
    }

    // Faults are checked on every render, so each test also proves that the bytes decode with no
    // unknown command.
    Printout print(ReceiptKind kind, int columns, TextEncoding encoding, const char* iconvName) {
        const auto receipt = printing::readReceipt(app, kNumber);
        EXPECT_TRUE(receipt);
        const printing::Ticket ticket =
            printing::receiptTicket(printing::readRestaurant(app), *receipt, kind, columns);
        Printout printed = decodeEscPos(printing::escPosBytes(ticket, encoding), iconvName);
        EXPECT_EQ(printed.faults, std::vector<std::string>{});
        return printed;
    }

    // Returns the first matching line, or an empty string, which the tests use to check that a
    // line is absent.
    static std::string lineWith(const Printout& printout, const std::string& part) {
        for (const auto& line : printout.lines)
            if (line.text.find(part) != std::string::npos) return line.text;
        return "";
    }
};

TEST_F(ReceiptTest, TheReceiptShowsTheDatabasesOrderAndFitsBothPapers) {
    for (const int columns : {printing::kNarrowColumns, printing::kWideColumns}) {
        SCOPED_TRACE(columns);
        const Printout printed = print(ReceiptKind::Receipt, columns, TextEncoding::Gbk, "GBK");
        // Large print doubles each character's width, so a large line may hold only half the
        // columns.
        for (const auto& line : printed.lines)
            EXPECT_LE(printing::displayWidth(line.text), line.large ? columns / 2 : columns)
                << line.text;
        EXPECT_EQ(printed.lines.front().text, "老陈家常菜");
        EXPECT_TRUE(printed.lines.front().large);
        EXPECT_NE(lineWith(printed, "台号：牡丹厅").find("人数：6"), std::string::npos);
        EXPECT_NE(lineWith(printed, "结账：2022-10-28 13:40:02"), "");
        EXPECT_NE(lineWith(printed, "开台：2022-10-28 12:00:00"), "");
        // Each line's quantity, price and amount at the right, the dish's name wrapped.
        const std::string pork = lineWith(printed, "红烧肉");
        // One of the two spacings between price and amount is expected at each width.
        EXPECT_TRUE(pork.ends_with("48      96") || pork.ends_with("48        96")) << pork;
        EXPECT_NE(lineWith(printed, "溏心蛋"), "") << "the end of a long name is printed";
        EXPECT_TRUE(lineWith(printed, "Coca-Cola").ends_with("180")) << lineWith(printed, "Coca");
        EXPECT_TRUE(lineWith(printed, "合计：").ends_with("￥1276"));
        EXPECT_TRUE(lineWith(printed, "实收：").ends_with("￥1300"));
        EXPECT_TRUE(lineWith(printed, "找零：").ends_with("￥24"));
        EXPECT_TRUE(lineWith(printed, "付款方式：").ends_with("现金"));
        // The figures above say what was received and given back: the remark's own account of
        // them is left out, what the cashier typed stays.
        EXPECT_EQ(lineWith(printed, "备注："), "备注：开发票");
        // Exactly one line each: the remark's bracketed copies are dropped, and only the
        // settlement's figures print.
        for (const char* once : {"实收", "找零"}) {
            int lines = 0;
            for (const auto& line : printed.lines)
                lines += line.text.find(once) != std::string::npos ? 1 : 0;
            EXPECT_EQ(lines, 1) << once;
        }
        EXPECT_EQ(printed.lines.back().text, "谢谢惠顾，欢迎再来");
        EXPECT_EQ(printed.commands, (std::vector<std::string>{"init", "chinese", "feed", "cut"}));
    }
}

TEST_F(ReceiptTest, ABillPaidInSeveralWaysPrintsEachPaymentUnderItsWay) {
    // Mixed payment with two payment rows: 1000 by WeChat plus 276 in cash meet the due of 1276,
    // and the 300 handed over for the cash part is not what prints.
    executeSql("UPDATE 结账记录 SET 付款方式 = '混合' WHERE 单号 = '" + kNumber + "'");
    executeSql("INSERT INTO 付款记录 (单号, 付款时间, 付款方式, 金额, 实收, 操作员) VALUES ('" +
               kNumber + "', '2022-10-28 13:39:00', '微信', 1000, 1000, '收银-小王'), ('" +
               kNumber + "', '2022-10-28 13:40:02', '现金', 276, 300, '收银-小王')");
    for (const int columns : {printing::kNarrowColumns, printing::kWideColumns}) {
        SCOPED_TRACE(columns);
        const Printout printed = print(ReceiptKind::Receipt, columns, TextEncoding::Gbk, "GBK");
        EXPECT_TRUE(lineWith(printed, "付款方式：").ends_with("混合"));
        const std::string phone = lineWith(printed, "  微信");
        EXPECT_TRUE(phone.ends_with("￥1000")) << phone;
        const std::string cash = lineWith(printed, "  现金");
        EXPECT_TRUE(cash.ends_with("￥276")) << cash;
        // The indented cash row, with its amount at the right, must still fit the narrow width.
        EXPECT_LE(printing::displayWidth(cash), columns);
    }
}

// Settled at 1100 after a gift, a 9折 on the bill, a 10 % service charge and 抹零: each printed
// with what it took off as settled, and the due; the lines' total stays the gross one.
TEST_F(ReceiptTest, ABillWithAdjustmentsPrintsTheGrossEachAdjustmentTheServiceChargeAndTheDue) {
    executeSql("UPDATE 结账记录 SET 找零 = 0");
    // 118 is 10 % of the 1180 left after the gifted 96 (1276 - 96), in line with the 90 on the
    // bill discount row.
    executeSql("INSERT INTO 优惠记录 (单号, 优惠时间, 操作员, 菜品, 类别, 数值, 原因, 金额) VALUES "
               "('" +
               kNumber +
               "', '2022-10-28 13:00:00', '店长', '红烧肉', '赠送', 0, '招待', 96), "
               "('" +
               kNumber +
               "', '2022-10-28 13:01:00', '店长', '', '整单折扣', 90, '会员', 118), "
               "('" +
               kNumber + "', '2022-10-28 13:02:00', '店长', '', '抹零', 0, '会员', 8)");
    // 1276 - 96 - 118 = 1062, +10 % = 1168 (106 of service), less 8 of 抹零 = 1160: the stored
    // due is what counts, so the service charge prints as what makes the figures meet.
    executeSql("UPDATE 结账记录 SET 应收 = 1160, 实收 = 1160");
    for (const int columns : {printing::kNarrowColumns, printing::kWideColumns}) {
        SCOPED_TRACE(columns);
        const Printout printed = print(ReceiptKind::Receipt, columns, TextEncoding::Gbk, "GBK");
        // The lines' total stays 1276 whatever is taken off, and the adjustments print below it.
        EXPECT_TRUE(lineWith(printed, "合计：").ends_with("￥1276"));
        EXPECT_TRUE(lineWith(printed, "  赠送 红烧肉").ends_with("-￥96"));
        EXPECT_TRUE(lineWith(printed, "  整单折扣 90%").ends_with("-￥118"));
        EXPECT_TRUE(lineWith(printed, "  抹零").ends_with("-￥8"));
        EXPECT_TRUE(lineWith(printed, "  服务费").ends_with("+￥106"));
        EXPECT_TRUE(lineWith(printed, "应收：").ends_with("￥1160"));
        for (const auto& line : printed.lines)
            EXPECT_LE(printing::displayWidth(line.text), columns) << line.text;
    }
    // Nothing adjusted, nothing charged: the receipt reads as before.
    executeSql("DELETE FROM 优惠记录; UPDATE 结账记录 SET 应收 = 1276");
    const Printout plain =
        print(ReceiptKind::Receipt, printing::kWideColumns, TextEncoding::Gbk, "GBK");
    EXPECT_EQ(lineWith(plain, "应收："), "");
}

TEST_F(ReceiptTest, TheAmountsPrintedAddUpToTheStoredTotal) {
    const Printout printed =
        print(ReceiptKind::Receipt, printing::kWideColumns, TextEncoding::Gbk, "GBK");
    std::int64_t sum = 0;
    // Each dish's line ends in its amount after the last space, and the long name's first row
    // carries its figures, so 96, 1000 and 180 are read back and must give the stored 1276.
    for (const std::string dish : {"红烧肉", "秘制葱油拌面", "Coca-Cola"}) {
        const std::string line = lineWith(printed, dish);
        sum += std::stoll(line.substr(line.find_last_of(' ') + 1));
    }
    EXPECT_EQ(sum, 1276);
    EXPECT_EQ(querySql("SELECT 金额 FROM 流水"), "1276");
}

TEST_F(ReceiptTest, APreBillHasNoPaymentAndEveryEncodingReadsBack) {
    // A pre-bill in GB18030 at the narrow width has no payment lines, but its total still prints.
    const Printout preBill =
        print(ReceiptKind::PreBill, printing::kNarrowColumns, TextEncoding::Gb18030, "GB18030");
    EXPECT_EQ(lineWith(preBill, "预结单"), "预结单");
    EXPECT_EQ(lineWith(preBill, "实收"), "");
    EXPECT_EQ(lineWith(preBill, "付款方式"), "");
    EXPECT_TRUE(lineWith(preBill, "合计：").ends_with("￥1276"));

    const Printout utf8 =
        print(ReceiptKind::Receipt, printing::kNarrowColumns, TextEncoding::Utf8, "UTF-8");
    // UTF-8 output still starts with init but skips the Chinese-mode command that GBK and GB18030
    // send second.
    EXPECT_EQ(utf8.commands.front(), "init");
    EXPECT_NE(utf8.commands.at(1), "chinese") << "UTF-8 printers take no Chinese mode";
    EXPECT_TRUE(lineWith(utf8, "合计：").ends_with("￥1276"));
}

TEST_F(ReceiptTest, AnOrderSettledBeforeSettlementsWereKeptPrintsNoPaymentItCannotKnow) {
    // Without the settlement row there is no settle time, amount received, change or payment way
    // to print.
    executeSql("DELETE FROM 结账记录");
    const Printout printed =
        print(ReceiptKind::Receipt, printing::kWideColumns, TextEncoding::Gbk, "GBK");
    EXPECT_TRUE(lineWith(printed, "合计：").ends_with("￥1276"));
    // The remark prints whole, brackets included, because no settlement figures stand in for them.
    EXPECT_EQ(lineWith(printed, "备注：[实收：1300元]"), "备注：[实收：1300元]");
    for (const auto& line : printed.lines)
        for (const char* unknown : {"结账：", "实收：", "找零：", "付款方式："})
            EXPECT_FALSE(line.text.starts_with(unknown)) << line.text << ": a made-up value";
}

// Bytes of the commands that act on their own (the drawer, the cut, real-time requests) must never
// come from what was typed or stored.
TEST_F(ReceiptTest, ControlCharactersFromTheDataNeverReachThePrinterAsCommands) {
    const std::string esc = "\x1B", gs = "\x1D";
    const std::string drawer = esc + "p0\x19}";
    const std::string cut = gs + "V" + std::string(1, '\x01');
    const std::string realTimePulse = "\x10\x14\x01\x01\x05";
    // The remark mixes the bracketed figures, drawer and cut bytes, and an LF before a second line
    // of its own.
    executeSql("UPDATE 流水 SET 备注 = '[实收：1300元]' || char(13, 10) || '[找零：24元]开' || "
               "char(27, 112, 48, 25, 125) || '发票' || char(29, 86, 1) || char(10) || '第二行'");
    // The dish name gets drawer bytes and an LF in its middle and further control bytes at its
    // end.
    executeSql("UPDATE 明细 SET 菜品 = '红烧' || char(27, 112, 48, 25, 125) || char(10) || '肉' || "
               "char(127, 9, 7) WHERE 菜品 = '红烧肉'");
    executeSql(
        "UPDATE 流水 SET 台号 = '牡丹' || char(29, 86, 1) || '厅', 操作 = 'x' || char(16, 20, "
        "1, 1, 5)");
    executeSql("UPDATE 结账记录 SET 操作员 = '小王' || char(27, 64)");
    // Each restaurant field carries one of the commands named above.
    printing::storeRestaurant(app, {"老陈" + drawer + "家常菜", "幸福路" + cut + "8 号",
                                    "010" + realTimePulse, "谢谢" + esc + "d" + "\x10惠顾"});
    // Both kinds at both widths, four renders in all, each read fresh from the database.
    for (const auto kind : {ReceiptKind::Receipt, ReceiptKind::PreBill})
        for (const int columns : {printing::kNarrowColumns, printing::kWideColumns}) {
            SCOPED_TRACE(columns);
            const auto receipt = printing::readReceipt(app, kNumber);
            ASSERT_TRUE(receipt);
            const printing::Ticket ticket =
                printing::receiptTicket(printing::readRestaurant(app), *receipt, kind, columns);
            const std::string bytes = printing::escPosBytes(ticket, TextEncoding::Gbk);
            const Printout printed = decodeEscPos(bytes, "GBK");
            // An unknown command byte in the text is a fault of the decoder's.
            EXPECT_EQ(printed.faults, std::vector<std::string>{});
            EXPECT_EQ(printed.commands,
                      (std::vector<std::string>{"init", "chinese", "feed", "cut"}));
            // The first byte of the real-time request and the DEL byte must appear nowhere in the
            // stream, text included.
            for (const char command : {'\x10', '\x7F'})
                EXPECT_EQ(bytes.find(command), std::string::npos) << int(command);
            for (const auto& line : printed.lines)
                EXPECT_LE(printing::displayWidth(line.text), line.large ? columns / 2 : columns)
                    << line.text;
            // A line break inside a dish's name keeps its figures on its row.
            EXPECT_TRUE(lineWith(printed, "红烧").ends_with("96"));
            // The cut bytes in the table's name print as marks in place, with the letter between
            // them kept.
            EXPECT_TRUE(lineWith(printed, "台号：").starts_with("台号：牡丹?V?厅"));
            if (kind == ReceiptKind::Receipt) {
                // The bracketed figures are dropped, the drawer and cut bytes print as marks, and
                // the LF ends the remark's first line, so the second line prints on its own.
                EXPECT_EQ(lineWith(printed, "备注："), "备注：开?p0?}发票?V?");
                EXPECT_EQ(lineWith(printed, "第二行"), "第二行") << "the remark's own lines stay";
            }
        }
}

// GBK lacks the plain yen sign and the emoji, so each becomes a single mark; the expected literal
// is split so that the 5 after the last hex escape is not read as another hex digit.
TEST(EscPos, ACharacterTheEncodingLacksPrintsAsAQuestionMarkAndNothingElseIsLost) {
    // "¥" and the emoji are not in GBK; GB18030 holds both.
    EXPECT_EQ(printing::encodeText("¥5 😀 ￥5", TextEncoding::Gbk), "?5 ? \xA3\xA4"
                                                                   "5");
    // GB18030 has a four-byte form for the emoji, so nothing is replaced.
    EXPECT_EQ(printing::encodeText("😀", TextEncoding::Gb18030), "\x94\x39\xFC\x36");
    printing::Ticket ticket;
    // The line is centred, bold and not large; with no cut, the commands show no feed either.
    ticket.lines.push_back({"Z1", printing::Align::Center, true, false});
    ticket.cut = false;
    ticket.openDrawer = true;
    const Printout printed = decodeEscPos(printing::escPosBytes(ticket, TextEncoding::Gbk), "GBK");
    EXPECT_EQ(printed.faults, std::vector<std::string>{});
    ASSERT_EQ(printed.lines.size(), 1u);
    // The decoder reports centre alignment as 1.
    EXPECT_EQ(printed.lines[0].align, 1);
    EXPECT_TRUE(printed.lines[0].bold);
    EXPECT_EQ(printed.commands, (std::vector<std::string>{"init", "chinese", "drawer"}));
}

TEST(EscPos, TextIsPrintableWhateverItHoldsAndNothingPrintableIsLost) {
    // Spacing controls become a space, so that the columns of a line keep their place; every
    // other control (C0, DEL, C1) becomes the mark of a character that cannot be printed.
    EXPECT_EQ(printing::printableText("a\tb\r\nc\x0B\x0C"), "a b  c  ");
    // Built with an explicit length, so the NUL inside stays part of the string.
    EXPECT_EQ(printing::printableText(std::string("\x1Bp\x00\x19}", 5)), "?p??}");
    // DEL and the two-byte C1 controls each become one mark, while the no-break space, the
    // fullwidth sign and the emoji pass through.
    EXPECT_EQ(printing::printableText("\x7F\xC2\x85\xC2\x9B\xC2\xA0￥5 😀"), "???\xC2\xA0￥5 😀");
    // 0xFF is not valid UTF-8 and becomes a mark, like the control byte after it.
    EXPECT_EQ(printing::printableText("\xFF\x1D"), "??") << "a stray byte and a GS";
    // encodeText applies the same replacement before encoding, for UTF-8 as well.
    EXPECT_EQ(printing::encodeText("红\x1DV\x01", TextEncoding::Utf8), "红?V?");
    EXPECT_EQ(printing::encodeText("\x1B@", TextEncoding::Gbk), "?@");
}

TEST(EscPos, WrappingNeverSplitsACharacterAndCountsChineseAsTwo) {
    // The two Chinese characters count 2 each and the two ASCII ones 1 each, so 4 + 2 = 6.
    EXPECT_EQ(printing::displayWidth("台号A1"), 6);
    // At width 3, a Chinese character counts 2, so no two of them share a row and each takes its
    // own; 肉 plus a makes 3, and b is left for a last row.
    EXPECT_EQ(printing::wrapToWidth("红烧肉ab", 3),
              (std::vector<std::string>{"红", "烧", "肉a", "b"}));
}

} // namespace
