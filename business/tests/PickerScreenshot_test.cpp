// Renders both pickers to PNG files for a look at their layout. Skipped
// unless QV_PICKER_SHOT_DIR names the folder for the pictures:
//
//   build/bin/qvdemo build/demo-pickers
//   QV_PICKER_SHOT_DIR=build/shots QV_PICKER_SHOT_DB=build/demo-pickers/QVDB0010.MDB \
//     QV_SYSTEM_DIR=build/demo-pickers build/business/business_tests --gtest_filter='PickerScreenshot.*'
//
// QV_PICKER_SHOT_DB is the database to show (opened read-only with the
// programs' own key, see DbPassword.h); without it a small database with
// Japanese names is made. The product picker shows the customer with the
// most products and the customer picker the same customer selected.
// Writes SC040220R.png and SC040230R.png (the window's inside; offscreen
// there is no title bar).
#include "BusinessDbFixture.h"
#include "DbPassword.h"
#include "SC040220R.h"
#include "SC040230R.h"
#include "bPick.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>

#include <cstdlib>
#include <map>

namespace {

class PickerScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* out = std::getenv("QV_PICKER_SHOT_DIR");
        if (!out || !*out)
            GTEST_SKIP() << "QV_PICKER_SHOT_DIR not set";
        outDir = QString::fromLocal8Bit(out);
        ASSERT_TRUE(QDir().mkpath(outDir));
        const char* db = std::getenv("QV_PICKER_SHOT_DB");
        if (db && *db) {
            ASSERT_TRUE(DBOpen(db, true, DatabaseConnectString())) << db;
        } else {
            const std::string path = dir.file("QVDB0010.MDB");
            const std::string connect = ";PWD=Picker-Shot";
            ASSERT_NO_FATAL_FAILURE(CreateTempDatabase(path, connect));
            ASSERT_TRUE(DBOpen(path, false, connect));
            for (const char* sql : {
                     "Insert Into QVMT0040 (CustCD, CustName, TEL) Values ('C001', '青葉電子工業株式会社', '03-0000-1001')",
                     "Insert Into QVMT0040 (CustCD, CustName, TEL) Values ('C002', '港南機械株式会社', '045-000-2002')",
                     "Insert Into QVMT0040 (CustCD, CustName, TEL) Values ('C003', '白樺精工株式会社', '011-000-3003')",
                     "Insert Into QVMT0020 (CustCD, HinCD, HinName, CurrCD, AccHinCD, AccHinName, KanAccHinName, KanHinName) "
                     "Values ('C001', 'AB-1001', 'ﾌﾞﾗｹｯﾄ', '', 'SPL-BR-100', 'ﾌﾞﾗｹｯﾄ', '取付ブラケット（大）', '取付金具')",
                     "Insert Into QVMT0020 (CustCD, HinCD, HinName, CurrCD, AccHinCD, AccHinName, KanAccHinName, KanHinName) "
                     "Values ('C001', 'AB-2002', 'ｼｬﾌﾄ', 'USD', 'SPL-SH-200', 'ｼｬﾌﾄ', '駆動シャフト', '')",
                     "Insert Into QVMT0020 (CustCD, HinCD, HinName, CurrCD, AccHinCD, AccHinName, KanAccHinName, KanHinName) "
                     "Values ('C001', 'AB-3003', 'ｷﾞｱ', '', 'SPL-GR-300', 'ｷﾞｱ', '', '減速ギア')"})
                ASSERT_TRUE(DBExecute(sql)) << sql;
        }
        MsgBoxService::clear();
    }
    void TearDown() override { DBClose(); }

    // The customer with the most products and the code of its first product.
    static std::pair<std::string, std::string> BusiestCustomer()
    {
        std::map<std::string, int> count;
        std::map<std::string, std::string> first;
        RecordsetPtr rs = DBOpenRecordset("Select CustCD, AccHinCD From QVMT0020 Order By CustCD, AccHinCD", true);
        for (; !RsEOF(rs); RsMoveNext(rs)) {
            const std::string cust = rs->Field("CustCD").toString();
            if (count[cust]++ == 0)
                first[cust] = rs->Field("AccHinCD").toString();
        }
        RsClose(rs);
        std::string best;
        for (const auto& [cust, n] : count)
            if (best.empty() || n > count[best])
                best = cust;
        return {best, first[best]};
    }

    void Save(QWidget& screen, const char* name)
    {
        QTest::qWait(50);
        const QString file = QDir(outDir).filePath(QString::fromLatin1(name) + ".png");
        EXPECT_TRUE(screen.grab().save(file)) << file.toStdString();
    }

    TempDir dir;
    QString outDir;
};

TEST_F(PickerScreenshot, ProductPicker)
{
    const auto [cust, product] = BusiestCustomer();
    ClearProductPickerResult();
    PickCustCD = cust;
    PickAccHinCD = product;   // one match: the whole list with it selected
    SC040220R screen;
    screen.show();
    Save(screen, "SC040220R");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

TEST_F(PickerScreenshot, CustomerPicker)
{
    CustPickCD = BusiestCustomer().first;
    SC040230R screen;
    screen.show();
    QCoreApplication::processEvents();
    Save(screen, "SC040230R");
    EXPECT_TRUE(MsgBoxService::shown().empty());
}

} // namespace
