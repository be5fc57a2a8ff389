/*
 * Drives the restaurant settings screen through a logged-in session and checks how its roll-up
 * menu, edit boxes and buttons manage dish categories and dishes, and what they leave in the 分类,
 * 菜品 and related tables. Each test seeds or locks the database with SQL, then runs its steps
 * inside atSettings, which opens the screen modally and closes it once the steps end. Helpers read
 * the menu (titles, items), the boxes (box) and the stored rows (dishesOf, count), and
 * messagesSince slices the shown messages so a check covers only those after a known point.
 * Triggers that raise ABORT make chosen writes fail so the failure paths can be checked. The tests
 * expect a starting menu of four categories holding 12 dishes.
 */
#include "app/app_fixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The four 热菜 dishes the tests expect in the starting menu, in table order; the rename tests
// compare a moved group against this list.
const Texts kHotDishes{"宫保鸡丁/32元", "鱼香肉丝/28元", "麻婆豆腐/18元", "红烧肉/48元"};

// The screen helpers (screen, clerk, bar, box, chooseDish, typeDish) are used only inside
// atSettings steps while the screen is open; the SQL helpers also run after it has closed.
class MenuSettingsTest : public testing_support::AppTest {
protected:
    // Logs in, opens the restaurant settings from the tool menu and runs `act` on them; with
    // `orderScreenOpen` the order screen is opened first.
    void atSettings(const std::function<void()>& act, bool orderScreenOpen = false) {
        // onModal and popupAnswers are set before the click on tool button 7, so they are in place
        // when its popup asks for a choice and the settings window opens modally; the handler runs
        // act and then closes the window so the modal step ends.
        run([&] {
            // Tests pass true when they compare the order screen's 卷帘式菜单_点菜 menu with this one
            // after a change.
            if (orderScreenOpen) person(app.mainWindow).clickToolButton("工具条1", 3);
            desktop.onModal = [&](ui::Window& window) {
                // act is captured by reference; it stays valid because the whole run happens
                // inside this call.
                act();
                window.close();
            };
            desktop.popupAnswers = {"餐厅设置"};
            person(app.mainWindow).clickToolButton("工具条1", 7);
        });
    }

    ui::Window& screen() { return app.restaurantSettingsScreen; }
    testing_support::ScreenDriver clerk() { return person(app.restaurantSettingsScreen); }
    ui::OutlookBar& bar() { return screen().outlookBar("卷帘式菜单_菜单"); }
    std::string box(const char* name) { return screen().editBox(name).content(); }

    // Group captions in bar order; tests compare whole lists, so both order and count matter.
    static Texts titles(const ui::OutlookBar& menu) {
        Texts result;
        for (int group = 0; group < menu.groupCount(); ++group)
            result.push_back(menu.groupText(group));
        return result;
    }

    // Collects the items of every group captioned `title`, so two groups with one caption have
    // their items joined and an unknown caption gives an empty list; itemText takes the item index
    // before the group index.
    static Texts items(const ui::OutlookBar& menu, const std::string& title) {
        Texts result;
        for (int group = 0; group < menu.groupCount(); ++group) {
            if (menu.groupText(group) != title) continue;
            for (int item = 0; item < menu.itemCount(group); ++item)
                result.push_back(menu.itemText(item, group));
        }
        return result;
    }

    // The group is opened before the item is chosen, because the same dish text can sit in several
    // groups and the screen acts on the one in the open group.
    void chooseDish(const std::string& category, const std::string& dish) {
        clerk().chooseGroup("卷帘式菜单_菜单", category);
        clerk().chooseItem("卷帘式菜单_菜单", dish);
    }

    // retype replaces each box's whole content, so an empty string clears that box.
    void typeDish(const std::string& name, const std::string& price) {
        clerk().retype("编辑框_菜品", name);
        clerk().retype("编辑框_单价", price);
    }

    // The stored dishes of a category, in table order, joined by "|".
    std::string dishesOf(const std::string& category) {
        // The inner ORDER BY rowid fixes insertion order for group_concat; the tests expect an
        // empty string for a category with no dishes.
        return querySql(
            "SELECT group_concat(菜品, '|') FROM (SELECT 菜品 FROM 菜品 WHERE 分类 = '" + category +
            "' ORDER BY rowid)");
    }
    // Row count of a table as the text querySql returns, for example "12" for the starting 菜品
    // table.
    std::string count(const std::string& table) {
        return querySql("SELECT COUNT(*) FROM " + table);
    }

    Texts messagesSince(std::size_t from) {
        const Texts texts = desktop.messageTexts();
        // min clamps the start so a `from` past the end yields an empty list instead of an
        // iterator beyond end(): with 3 messages, from 3 and from 5 both give {}.
        return {texts.begin() + static_cast<long>(std::min(from, texts.size())), texts.end()};
    }
};

// The extra rows add a dish with no "/", one with two of them, and one under 海鲜, a category absent
// from the titles below, so it gets no group.
TEST_F(MenuSettingsTest, ChoosingAGroupAndADishFillsTheBoxes) {
    executeSql(
        "INSERT INTO 菜品 (菜品, 分类) VALUES ('时价鱼', '热菜'), ('半/只烤鸭/88元', '热菜'),"
        "('无主菜/9元', '海鲜');");
    atSettings([&] {
        EXPECT_EQ(titles(bar()), (Texts{"凉菜", "热菜", "主食", "酒水"}));
        EXPECT_EQ(items(bar(), "主食"), (Texts{"米饭/2元", "扬州炒饭/18元", "牛肉面/22元"}));
        // No group is open when the screen appears.
        EXPECT_EQ(bar().currentGroup(), -1);

        // Old text in the boxes shows that opening a group clears name and price and fills only
        // 编辑框_分类.
        typeDish("旧", "1");
        clerk().chooseGroup("卷帘式菜单_菜单", "热菜");
        EXPECT_EQ(box("编辑框_分类"), "热菜");
        EXPECT_EQ(box("编辑框_菜品"), "");
        EXPECT_EQ(box("编辑框_单价"), "");
        clerk().chooseItem("卷帘式菜单_菜单", "红烧肉/48元");
        EXPECT_EQ(box("编辑框_菜品"), "红烧肉");
        EXPECT_EQ(box("编辑框_单价"), "48");
        // Cut at the first "/", the price is every digit after it; no "/" is all name.
        clerk().chooseItem("卷帘式菜单_菜单", "半/只烤鸭/88元");
        EXPECT_EQ(box("编辑框_菜品"), "半");
        EXPECT_EQ(box("编辑框_单价"), "88");
        // With no "/" the whole text is the name and the price box stays empty; the category box
        // keeps the open group.
        clerk().chooseItem("卷帘式菜单_菜单", "时价鱼");
        EXPECT_EQ(box("编辑框_菜品"), "时价鱼");
        EXPECT_EQ(box("编辑框_单价"), "");
        EXPECT_EQ(box("编辑框_分类"), "热菜");
    });
}

TEST_F(MenuSettingsTest, AnAddedDishIsStoredAsNameSlashPriceAndChosenBack) {
    atSettings([&] {
        clerk().chooseGroup("卷帘式菜单_菜单", "热菜");
        typeDish("东北烤全羊", "188");
        // Success shows no message; the row is stored as name, "/", price and "元", and the bar
        // reopens 热菜 at index 1 with the new dish appended last.
        clerk().click("按钮_菜品添加");
        EXPECT_TRUE(desktop.messages.empty());
        EXPECT_EQ(querySql("SELECT 分类 FROM 菜品 WHERE 菜品 = '东北烤全羊/188元'"), "热菜");
        EXPECT_EQ(bar().currentGroup(), 1);
        EXPECT_EQ(items(bar(), "热菜").back(), "东北烤全羊/188元");
        EXPECT_EQ(box("编辑框_菜品"), "东北烤全羊");

        // Choosing another dish and coming back shows that the stored text splits back into the
        // typed name and price.
        clerk().chooseItem("卷帘式菜单_菜单", "宫保鸡丁/32元");
        clerk().chooseItem("卷帘式菜单_菜单", "东北烤全羊/188元");
        EXPECT_EQ(box("编辑框_菜品"), "东北烤全羊");
        EXPECT_EQ(box("编辑框_单价"), "188");
    });
}

TEST_F(MenuSettingsTest, AddingADishChecksGroupBoxesSlashAndTheOpenCategory) {
    atSettings([&] {
        // With no group open, adding is refused before the boxes are looked at.
        typeDish("米饭", "2");
        clerk().click("按钮_菜品添加");
        clerk().chooseGroup("卷帘式菜单_菜单", "主食");
        // Each pair fails one check in turn: empty name, a full-width space (blank too), empty
        // price, a "/" in the name, and 米饭, refused though its price differs, so duplicates are
        // matched by name.
        for (const auto& [name, price] : std::vector<std::pair<std::string, std::string>>{
                 {"", "5"}, {"　", "5"}, {"汤圆", ""}, {"汤/圆", "5"}, {"米饭", "3"}}) {
            typeDish(name, price);
            clerk().click("按钮_菜品添加");
        }
        EXPECT_EQ(messagesSince(0),
                  (Texts{"请选择要添加菜品的分类！", "菜品或单价不能为空，请修改！",
                         "菜品或单价不能为空，请修改！", "菜品或单价不能为空，请修改！",
                         "菜品名称不能包含特殊字符‘ / ’", "菜品已存在，请修改！"}));
        // Every refusal carries flags 0x30, while the success messages in the other tests carry
        // 0x40.
        for (const auto& message : desktop.messages)
            EXPECT_EQ(message.flags, 0x30);
        // Nothing was stored: still the 12 starting dishes.
        EXPECT_EQ(count("菜品"), "12");

        // The same name is accepted under 热菜, so duplicates are sought only in the open category;
        // success adds no message, hence still 6.
        clerk().chooseGroup("卷帘式菜单_菜单", "热菜");
        typeDish("米饭", "3");
        clerk().click("按钮_菜品添加");
        EXPECT_EQ(desktop.messages.size(), 6u);
        // rfind('|') + 1 takes the text after the last separator, the newest 热菜 dish.
        EXPECT_EQ(dishesOf("热菜").substr(dishesOf("热菜").rfind('|') + 1), "米饭/3元");
    });
}

TEST_F(MenuSettingsTest, ModifyingADishNeedsAChoiceAndAChange) {
    atSettings([&] {
        // Three refusals in order: nothing chosen, the chosen dish left unchanged (reported as
        // already existing), and an empty price.
        clerk().click("按钮_菜品修改");
        chooseDish("热菜", "红烧肉/48元");
        clerk().click("按钮_菜品修改"); // unchanged
        typeDish("红烧肉", "");
        clerk().click("按钮_菜品修改");
        EXPECT_EQ(messagesSince(0), (Texts{"请选择要修改的菜品！", "菜品已存在，请修改！",
                                           "菜品或单价不能为空，请修改！"}));

        // A new price succeeds: both boxes clear, 热菜 stays open with no item chosen, and the dish
        // keeps its place at index 3.
        typeDish("红烧肉", "52");
        clerk().click("按钮_菜品修改");
        EXPECT_EQ(messagesSince(3), Texts{"菜品修改成功！"});
        EXPECT_EQ(desktop.messages.back().flags, 0x40);
        EXPECT_EQ(box("编辑框_菜品"), "");
        EXPECT_EQ(box("编辑框_单价"), "");
        EXPECT_EQ(bar().currentGroup(), 1);
        EXPECT_EQ(bar().currentItem(), -1);
        EXPECT_EQ(items(bar(), "热菜")[3], "红烧肉/52元");

        clerk().chooseItem("卷帘式菜单_菜单", "红烧肉/52元");
        typeDish("东坡肉", "52"); // the name alone is a change
        clerk().click("按钮_菜品修改");
        // The renamed dish sits last, where 红烧肉 was, so modify rewrites the row in place rather
        // than appending a new one.
        EXPECT_EQ(dishesOf("热菜"), "宫保鸡丁/32元|鱼香肉丝/28元|麻婆豆腐/18元|东坡肉/52元");
    });
}

TEST_F(MenuSettingsTest, DeletingADishNeedsAChoice) {
    atSettings([&] {
        clerk().chooseGroup("卷帘式菜单_菜单", "主食");
        // With a group open but no item chosen, delete is refused.
        clerk().click("按钮_菜品删除");
        clerk().chooseItem("卷帘式菜单_菜单", "扬州炒饭/18元");
        clerk().click("按钮_菜品删除");
        EXPECT_EQ(messagesSince(0), (Texts{"请选择要删除的菜品！", "删除修改成功！"}));
        EXPECT_EQ(desktop.messages.back().flags, 0x40);
        // Only 扬州炒饭 goes, from the table and the bar; 主食 at index 2 stays open and the name box is
        // cleared.
        EXPECT_EQ(dishesOf("主食"), "米饭/2元|牛肉面/22元");
        EXPECT_EQ(items(bar(), "主食"), (Texts{"米饭/2元", "牛肉面/22元"}));
        EXPECT_EQ(bar().currentGroup(), 2);
        EXPECT_EQ(box("编辑框_菜品"), "");
    });
}

// The same text in an earlier category must not be the one changed.
TEST_F(MenuSettingsTest, ModifyAndDeleteActOnTheDishOfTheOpenCategory) {
    // The same dish text now sits in 主食, 热菜 and 酒水, so acting on the wrong row would show in the
    // checks below.
    executeSql("INSERT INTO 菜品 (菜品, 分类) VALUES ('米饭/2元', '热菜'), ('米饭/2元', '酒水');");
    atSettings([&] {
        chooseDish("热菜", "米饭/2元");
        typeDish("米饭", "3");
        clerk().click("按钮_菜品修改");
        chooseDish("酒水", "米饭/2元");
        clerk().click("按钮_菜品删除");
        EXPECT_EQ(messagesSince(0), (Texts{"菜品修改成功！", "删除修改成功！"}));
        // The earliest row with that text, under 主食, is untouched.
        EXPECT_EQ(dishesOf("主食"), "米饭/2元|扬州炒饭/18元|牛肉面/22元");
        // The newest 热菜 row, the one inserted above, now reads 米饭/3元.
        EXPECT_EQ(querySql("SELECT 菜品 FROM 菜品 WHERE 分类 = '热菜' ORDER BY rowid DESC"),
                  "米饭/3元");
        // Only the inserted 酒水 copy was deleted; the two starting drinks remain.
        EXPECT_EQ(dishesOf("酒水"), "青岛啤酒/8元|酸梅汤/10元");
    });
}

TEST_F(MenuSettingsTest, DishWritesTheDatabaseRefusesAreReported) {
    // Every insert, update and delete on 菜品 aborts, so add, modify and delete each report a
    // failure.
    executeSql("CREATE TRIGGER no_adds BEFORE INSERT ON 菜品 BEGIN SELECT RAISE(ABORT, 'x'); END;"
               "CREATE TRIGGER no_edits BEFORE UPDATE ON 菜品 BEGIN SELECT RAISE(ABORT, 'x'); END;"
               "CREATE TRIGGER no_deletes BEFORE DELETE ON 菜品 "
               "BEGIN SELECT RAISE(ABORT, 'x'); END;");
    atSettings([&] {
        clerk().chooseGroup("卷帘式菜单_菜单", "主食");
        typeDish("汤圆", "6");
        clerk().click("按钮_菜品添加");
        clerk().chooseItem("卷帘式菜单_菜单", "米饭/2元");
        typeDish("米饭", "3");
        clerk().click("按钮_菜品修改");
        // 米饭/2元 is still chosen after the failed modify, so delete reaches the write and fails
        // there rather than asking for a choice.
        clerk().click("按钮_菜品删除");
        // Gone since the bar was filled: nothing to change.
        executeSql("DROP TRIGGER no_edits; DROP TRIGGER no_deletes;"
                   "DELETE FROM 菜品 WHERE 菜品 = '牛肉面/22元';");
        // The bar still lists 牛肉面/22元 and updates are allowed again, yet the update changes no
        // row; the screen reports that as a failure too.
        clerk().chooseItem("卷帘式菜单_菜单", "牛肉面/22元");
        typeDish("牛肉面", "25");
        clerk().click("按钮_菜品修改");
        EXPECT_EQ(messagesSince(0), (Texts{"添加菜品失败，请检查！", "修改菜品失败，请检查！",
                                           "删除菜品失败，请检查！", "修改菜品失败，请检查！"}));
        for (const auto& message : desktop.messages)
            EXPECT_EQ(message.flags, 0x30);
        // Only the direct SQL delete took effect; the bar keeps its three items, and after the
        // failure the typed name stays in the box.
        EXPECT_EQ(dishesOf("主食"), "米饭/2元|扬州炒饭/18元");
        EXPECT_EQ(items(bar(), "主食").size(), 3u);
        EXPECT_EQ(box("编辑框_菜品"), "牛肉面");
    });
}

TEST_F(MenuSettingsTest, AddingACategoryRefusesBlankAndListedNames) {
    atSettings([&] {
        // Empty and a space followed by a full-width space are both blank and 酒水 is listed; only
        // 汤羹 passes, silently, so four clicks give three messages.
        for (const char* name : {"", " 　", "酒水", "汤羹"}) {
            clerk().retype("编辑框_分类", name);
            clerk().click("按钮_菜品分类添加");
        }
        EXPECT_EQ(messagesSince(0), (Texts{"分类不能为空，请修改！", "分类不能为空，请修改！",
                                           "分类已存在，请修改！"}));
        // The new group is appended last, none is opened, the box is cleared, and the stored row
        // is the newest by rowid.
        EXPECT_EQ(titles(bar()), (Texts{"凉菜", "热菜", "主食", "酒水", "汤羹"}));
        EXPECT_EQ(bar().currentGroup(), -1);
        EXPECT_EQ(box("编辑框_分类"), "");
        EXPECT_EQ(querySql("SELECT 分类 FROM 分类 ORDER BY rowid DESC"), "汤羹");
    });
}

TEST_F(MenuSettingsTest, RenamingACategoryMovesItsDishesHereAndOnTheOrderScreen) {
    // An order detail row under 热菜 shows whether a rename reaches order details; it is checked
    // after the screen closes.
    executeSql("INSERT INTO 明细 (单号, 菜品, 单价, 数量, 金额, 分类) VALUES "
               "('20221027120000', '红烧肉', 48, 1, 48, '热菜');");
    atSettings(
        [&] {
            // Refusals: no group chosen, then the group's own name counted as already existing.
            clerk().click("按钮_菜品分类修改");
            clerk().chooseGroup("卷帘式菜单_菜单", "热菜");
            clerk().click("按钮_菜品分类修改"); // its own name
            clerk().retype("编辑框_分类", "炒菜");
            clerk().click("按钮_菜品分类修改");
            EXPECT_EQ(messagesSince(0), (Texts{"请选择要修改的分类！", "分类已存在，请修改！"}));

            // A rename shows no message, keeps the group at index 1 with the same four dishes, and
            // clears the box.
            EXPECT_EQ(titles(bar()), (Texts{"凉菜", "炒菜", "主食", "酒水"}));
            EXPECT_EQ(items(bar(), "炒菜"), kHotDishes);
            EXPECT_EQ(bar().currentGroup(), 1);
            EXPECT_EQ(box("编辑框_分类"), "");
            // The order screen, opened first, shows the same groups and the moved dishes.
            const ui::OutlookBar& orderMenu = app.orderScreen.outlookBar("卷帘式菜单_点菜");
            EXPECT_EQ(titles(orderMenu), titles(bar()));
            EXPECT_EQ(items(orderMenu, "炒菜"), kHotDishes);
            EXPECT_EQ(dishesOf("热菜"), "");

            // A blank name is a name; the empty one is never written.
            clerk().retype("编辑框_分类", " ");
            clerk().click("按钮_菜品分类修改");
            EXPECT_EQ(items(bar(), " "), kHotDishes);
            clerk().chooseGroup("卷帘式菜单_菜单", " ");
            // Renaming to the empty string fails with a message; the slice starts at 2 because two
            // refusals came first.
            clerk().retype("编辑框_分类", "");
            clerk().click("按钮_菜品分类修改");
            EXPECT_EQ(messagesSince(2), Texts{"修改分类失败，请检查！"});
        },
        true);
    // After the screen closes the dishes stay under " ", and the 明细 row still reads 热菜.
    EXPECT_EQ(dishesOf(" "), "宫保鸡丁/32元|鱼香肉丝/28元|麻婆豆腐/18元|红烧肉/48元");
    EXPECT_EQ(querySql("SELECT 分类 FROM 明细"), "热菜");
}

TEST_F(MenuSettingsTest, RenamingGoesOnPastADishThatCannotFollow) {
    // Only the update of 鱼香肉丝/28元 aborts: the rename still goes through for the category and the
    // other three dishes, reports one dish failure, and leaves that dish under 热菜.
    executeSql("CREATE TRIGGER keep_one BEFORE UPDATE ON 菜品 WHEN OLD.菜品 = '鱼香肉丝/28元' "
               "BEGIN SELECT RAISE(ABORT, 'x'); END;");
    atSettings([&] {
        clerk().chooseGroup("卷帘式菜单_菜单", "热菜");
        clerk().retype("编辑框_分类", "炒菜");
        clerk().click("按钮_菜品分类修改");
        EXPECT_EQ(messagesSince(0), Texts{"修改菜品失败，请检查！"});
        EXPECT_EQ(items(bar(), "炒菜"), (Texts{"宫保鸡丁/32元", "麻婆豆腐/18元", "红烧肉/48元"}));
        EXPECT_EQ(dishesOf("热菜"), "鱼香肉丝/28元");
    });
}

// While a failure is told, the work that failed has let go of the file: another program writes
// at once, and the warning cannot keep the other counters waiting.
TEST_F(MenuSettingsTest, AFailedMoveOrDeletionLetsGoOfTheFileBeforeItIsTold) {
    // One trigger blocks moving 鱼香肉丝, the other blocks deleting 米饭, so both the rename's dish move
    // and the 主食 deletion fail.
    executeSql("CREATE TRIGGER keep_one BEFORE UPDATE ON 菜品 WHEN OLD.菜品 = '鱼香肉丝/28元' "
               "BEGIN SELECT RAISE(ABORT, 'x'); END;"
               "CREATE TRIGGER keep_rice BEFORE DELETE ON 菜品 WHEN OLD.菜品 = '米饭/2元' "
               "BEGIN SELECT RAISE(ABORT, 'x'); END;");
    // While each message is shown, the handler writes a 餐台 row through a separate SQL call;
    // finding a row per message below proves the database took writes at that moment.
    desktop.onMessage = [&](const testing_support::ShownMessage& shown) {
        executeSql("INSERT INTO 餐台 (餐台) VALUES ('提示时：" + shown.text + "')");
    };
    atSettings([&] {
        clerk().chooseGroup("卷帘式菜单_菜单", "热菜");
        clerk().retype("编辑框_分类", "炒菜");
        clerk().click("按钮_菜品分类修改");
        clerk().chooseGroup("卷帘式菜单_菜单", "主食");
        clerk().click("按钮_菜品分类删除");
    });
    // Both rows exist, in message order.
    EXPECT_EQ(querySql("SELECT group_concat(餐台, '|') FROM 餐台 WHERE 餐台 LIKE '提示时：%'"),
              "提示时：修改菜品失败，请检查！|提示时：删除分类失败，请检查！");
    // The rename still moved the other dishes, while the failed deletion left 主食's dishes and all
    // four categories in place.
    EXPECT_EQ(dishesOf("炒菜"), "宫保鸡丁/32元|麻婆豆腐/18元|红烧肉/48元");
    EXPECT_EQ(dishesOf("主食"), "米饭/2元|扬州炒饭/18元|牛肉面/22元");
    EXPECT_EQ(count("分类"), "4");
}

TEST_F(MenuSettingsTest, DeletingACategoryDeletesExactlyItsDishes) {
    // With 可乐/5元 the 酒水 category has three dishes and holds the table's last row.
    executeSql("INSERT INTO 菜品 (菜品, 分类) VALUES ('可乐/5元', '酒水');");
    atSettings(
        [&] {
            // No group chosen: refused.
            clerk().click("按钮_菜品分类删除");
            clerk().chooseGroup("卷帘式菜单_菜单", "热菜");
            clerk().click("按钮_菜品分类删除");
            // Three in a row, the last record of the table among them.
            clerk().chooseGroup("卷帘式菜单_菜单", "酒水");
            clerk().click("按钮_菜品分类删除");
            EXPECT_EQ(messagesSince(0),
                      (Texts{"请选择要删除的分类！", "分类删除成功！", "分类删除成功！"}));
            EXPECT_EQ(desktop.messages.back().flags, 0x40);
            // Both groups are gone, none is open, the box is clear, and the order screen's menu
            // lost them too.
            EXPECT_EQ(titles(bar()), (Texts{"凉菜", "主食"}));
            EXPECT_EQ(bar().currentGroup(), -1);
            EXPECT_EQ(box("编辑框_分类"), "");
            const ui::OutlookBar& orderMenu = app.orderScreen.outlookBar("卷帘式菜单_点菜");
            EXPECT_EQ(titles(orderMenu), titles(bar()));
            EXPECT_EQ(items(orderMenu, "主食").size(), 3u);
        },
        true);
    // 12 + 1 dishes minus 4 from 热菜 and 3 from 酒水 leaves 6; 4 categories minus 2 leaves 2.
    EXPECT_EQ(count("菜品"), "6");
    EXPECT_EQ(count("分类"), "2");
    EXPECT_EQ(dishesOf("凉菜"), "拍黄瓜/12元|凉拌木耳/16元|夫妻肺片/28元");
}

// What is typed into the box after choosing the group names no category to delete.
TEST_F(MenuSettingsTest, DeletingACategoryTakesTheDishesOfItsGroup) {
    atSettings([&] {
        clerk().chooseGroup("卷帘式菜单_菜单", "凉菜");
        clerk().retype("编辑框_分类", "热菜");
        clerk().click("按钮_菜品分类删除");
    });
    EXPECT_EQ(dishesOf("凉菜"), "");
    EXPECT_EQ(dishesOf("热菜"), "宫保鸡丁/32元|鱼香肉丝/28元|麻婆豆腐/18元|红烧肉/48元");
    // group_concat's default separator is a comma; 凉菜 is gone from 分类 while 热菜 kept all its
    // dishes.
    EXPECT_EQ(querySql("SELECT group_concat(分类) FROM 分类"), "热菜,主食,酒水");
}

TEST_F(MenuSettingsTest, ACategoryAndItsDishesGoTogetherOrNotAtAll) {
    // The first trigger blocks deleting any category, the second only the dish 米饭/2元, so each
    // deletion below fails at a different step.
    executeSql("CREATE TRIGGER keep_categories BEFORE DELETE ON 分类 "
               "BEGIN SELECT RAISE(ABORT, 'x'); END;"
               "CREATE TRIGGER keep_one BEFORE DELETE ON 菜品 WHEN OLD.菜品 = '米饭/2元' "
               "BEGIN SELECT RAISE(ABORT, 'x'); END;");
    atSettings([&] {
        clerk().chooseGroup("卷帘式菜单_菜单", "凉菜");
        // 凉菜's dishes may be deleted but its category row may not; the final counts show its
        // dishes came back too.
        clerk().click("按钮_菜品分类删除");
        // With category deletes allowed again, deleting 主食 fails at 米饭/2元 instead, and its other
        // dishes stay as well.
        executeSql("DROP TRIGGER keep_categories;");
        clerk().chooseGroup("卷帘式菜单_菜单", "主食");
        clerk().click("按钮_菜品分类删除");
        EXPECT_EQ(messagesSince(0), (Texts{"删除分类失败，请检查！", "删除分类失败，请检查！"}));
        for (const auto& message : desktop.messages)
            EXPECT_EQ(message.flags, 0x30);
        EXPECT_EQ(titles(bar()).size(), 4u);
    });
    // Both attempts were undone whole: 4 categories and 12 dishes.
    EXPECT_EQ(count("分类"), "4");
    EXPECT_EQ(count("菜品"), "12");
}

TEST_F(MenuSettingsTest, FailedCategoryWritesAreReportedAndMoveNoDish) {
    // Inserts and updates on 分类 abort, so both the add and the rename fail.
    executeSql(
        "CREATE TRIGGER no_adds BEFORE INSERT ON 分类 BEGIN SELECT RAISE(ABORT, 'x'); END;"
        "CREATE TRIGGER no_edits BEFORE UPDATE ON 分类 BEGIN SELECT RAISE(ABORT, 'x'); END;");
    atSettings([&] {
        clerk().retype("编辑框_分类", "汤羹");
        clerk().click("按钮_菜品分类添加");
        clerk().chooseGroup("卷帘式菜单_菜单", "主食");
        clerk().retype("编辑框_分类", "面食");
        clerk().click("按钮_菜品分类修改");
        EXPECT_EQ(messagesSince(0), (Texts{"添加分类失败，请检查！", "修改分类失败，请检查！"}));
        // After a failure the typed name is left in the box.
        EXPECT_EQ(box("编辑框_分类"), "面食");
    });
    EXPECT_EQ(count("分类"), "4");
    // The failed rename moved none of 主食's dishes.
    EXPECT_EQ(dishesOf("主食"), "米饭/2元|扬州炒饭/18元|牛肉面/22元");
}

TEST_F(MenuSettingsTest, WithoutThePermissionTheMenuShowsButTheButtonsAreOff) {
    // The third argument holds the user's ten permission marks; here the ninth is 0.
    addUser("小李", "1", "1111111101");
    logins = {{"小李", "1"}};
    atSettings([&] {
        // Choosing still fills the boxes, so the menu can be read without the permission.
        chooseDish("酒水", "酸梅汤/10元");
        EXPECT_EQ(box("编辑框_分类"), "酒水");
        EXPECT_EQ(box("编辑框_菜品"), "酸梅汤");
        for (const char* button : {"按钮_菜品分类添加", "按钮_菜品分类修改", "按钮_菜品分类删除",
                                   "按钮_菜品添加", "按钮_菜品修改", "按钮_菜品删除"}) {
            // Each button is off, and clicking it shows nothing and writes nothing, as the counts
            // after the screen closes confirm.
            EXPECT_TRUE(screen().button(button).disabled()) << button;
            clerk().click(button);
        }
        // A button outside the menu part stays on.
        EXPECT_FALSE(screen().button("按钮_餐台添加").disabled());
        EXPECT_TRUE(desktop.messages.empty());
    });
    EXPECT_EQ(count("分类"), "4");
    EXPECT_EQ(count("菜品"), "12");
}

// The order screen reads a price back as the digits of the dish text; anything else would be
// charged as another price.
TEST_F(MenuSettingsTest, APriceIsDigitsOnlyAndFitsTheStoredPrice) {
    atSettings([&] {
        clerk().chooseGroup("卷帘式菜单_菜单", "主食");
        // The box takes only digits and "-" as typed.
        for (const char* price : {"-5", "1-2-3", "5-", "-"}) {
            typeDish("汤圆", price);
            clerk().click("按钮_菜品添加");
        }
        // 2147483648 is one past the largest 32-bit signed value; the longer digit runs are
        // refused the same way.
        for (const char* price : {"2147483648", "99999999999", "99999999999999999999"}) {
            typeDish("汤圆", price);
            clerk().click("按钮_菜品添加");
        }
        // Four non-digit prices, then three out of range, in click order.
        Texts expected(4, "单价只能填写数字，请修改！");
        expected.insert(expected.end(), 3, "单价超出范围，请修改！");
        EXPECT_EQ(messagesSince(0), expected);
        EXPECT_EQ(count("菜品"), "12");
        // 2147483647 itself is accepted and kept in the dish text.
        typeDish("汤圆", "2147483647");
        clerk().click("按钮_菜品添加");
        EXPECT_EQ(dishesOf("主食"), "米饭/2元|扬州炒饭/18元|牛肉面/22元|汤圆/2147483647元");

        // Modify holds a dish to the same rules, "/" in its name included.
        chooseDish("主食", "米饭/2元");
        // Starting the slice at this count skips the messages from the add loops.
        const std::size_t before = desktop.messages.size();
        typeDish("米饭/大碗", "3");
        clerk().click("按钮_菜品修改");
        typeDish("米饭", "-3");
        clerk().click("按钮_菜品修改");
        typeDish("米饭", "3000000000");
        clerk().click("按钮_菜品修改");
        EXPECT_EQ(messagesSince(before),
                  (Texts{"菜品名称不能包含特殊字符‘ / ’", "单价只能填写数字，请修改！",
                         "单价超出范围，请修改！"}));
        // None of the three refusals rewrote 米饭/2元.
        EXPECT_EQ(querySql("SELECT COUNT(*) FROM 菜品 WHERE 菜品 = '米饭/2元'"), "1");
    });
}

} // namespace
