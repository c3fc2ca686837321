/*
 * Holds the numbered message catalogue as a constant table sorted by number, which GetMsgText
 * searches by binary search, while styleFor picks each number's buttons, icon, default button and
 * title so that ShowMsg can show catalogue text and an extra line in one box. It also keeps one
 * process-wide run-time error record. SetRuntimeError and SetRuntimeErrorFromErrno fill it, the
 * latter turning errno values into error numbers through numberOfErrno, and ClearRuntimeError
 * resets it to number 0. ShowErrMsg only reads this record, so the error must be set before the
 * box is shown.
 */
#include "bMessage.h"

#include "MsgBox.h"
#include "SjisText.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>

namespace {

// One catalogue row; numbers must rise strictly down the table, with gaps allowed (122 is followed
// by 200).
struct CatalogueEntry {
    int number;
    const char* text;
};

// Two-line texts are joined by a bare carriage return.
constexpr CatalogueEntry kCatalogue[] = {
    {1, "注文情報がありません"},
    {2, "出荷されていません"},
    {3, "指示数量が注残数を超えています"},
    {4, "不良数が注文数を超えています"},
    {5, "返品数が注文数を超えています"},
    {6, "出荷されています"},
    {7, "商品が登録されていません"},
    {8, "日付の入力が間違っています"},
    {9, "数値の入力が間違っています"},
    {10, "必須入力です"},
    {11, "納品ｷｰ№が既に登録されています"},
    {12, "データが既に存在します"},
    {13, "データが存在しません"},
    {14, "登録されました"},
    {15, "登録されませんでした"},
    {16, "更新しました"},
    {17, "更新されませんでした"},
    {18, "削除しました"},
    {19, "削除されませんでした"},
    {20, "削除してもよろしいですか"},
    {21, "半角のカタカナ、英数字のみ入力可能です"},
    {22, "有効な行を選択してください"},
    {23, "これ以上削除できません"},
    {24, "既に出荷されたものは変更できません"},
    {25, "得意先区分が存在しません"},
    {26, "伝票区分が存在しません"},
    {27, "注文情報に誤りがあります"},
    {28, "納品キー№が存在します"},
    {29, "商品コードが存在しません"},
    {30, "注文情報がありません"},
    {31, "納期がありません"},
    {32, "納入指示がありません"},
    {33, "納入指示数が誤りです"},
    {34, "得意先コードが存在しません"},
    {35, "受注者商品コードが存在しません"},
    {36, "この注文№は既に登録されています"},
    {37, "納入指示数合計が注文数を超えています"},
    {38, "全件対象ですか"},
    {39, "出荷数が注残数を超えています"},
    {40, "得意先コードを入力してください"},
    {41, "出荷区分が誤りがあります"},
    {42, "作成しました"},
    {43, "作成できませんでした"},
    {44, "ファイル名が間違っています"},
    {45, "今表示されている商品は、受注情報テーブルに" "\r" "存在しているため、削除できません"},
    {46, "今表示されている得意先名は、受注情報テーブルに" "\r" "存在しているため、削除できません"},
    {47, "今表示されている納入先は、受注情報テーブルに" "\r" "存在しているため、削除できません"},
    {48, "すべての得意先の一覧を印刷しますか"},
    {49, "受注情報テーブルにいまの情報が存在していて、" "\r" "それを削除できません"},
    {50, "納期回答時に作成した基本方式の明細の、" "\r" "変更・出荷は出来ません"},
    {51, "コードを入力してください"},
    {52, "バックアップファイルが見つかりません"},
    {53, "ファイルまたはディレクトリが見つかりません"},
    {54, "リストアできませんでした"},
    {55, "リストアしました"},
    {56, "受注データをCSVファイルに出力しました"},
    {57, "出荷データをCSVファイルに出力しました"},
    {58, "出荷情報の内容を取得できないためプログラムを終了します"},
    {59, "最終受注明細№を取得できないためデータ取込処理を終了します"},
    {60, "最終出荷明細№を取得できないためデータ取込処理を終了します"},
    {61, "存在する親注文を取得できないのでデータ取込処理を終了します"},
    {62, "単価区分=1のとき、電装情報区分がない"},
    {63, "単価区分=2のとき、電装情報区分がない"},
    {64, "正しい郵便番号を入力して下さい"},
    {65, "ディレクトリが存在します"},
    {66, "ファイルが既に存在します。上書きしますか？"},
    {67, "バックアップしました"},
    {68, "バックアップされませんでした"},
    {69, "出力する帳票を選択してください"},
    {70, "ディレクトリが存在しません" "\r" "新規に作成しますか"},
    {71, "出力データを選択してください"},
    {72, "他に同一の注文データがない為、これ以上削除できません"},
    {73, "複写したもので、出荷数=0のもののみ、削除可能です"},
    {74, "得意先マスタにファイル名が指定されていません"},
    {75, "直前の回答納期以降の日付を入力してください"},
    {76, "まだ未登録のデータなので、詳細を表示できません"},
    {77, "単価区分=1 のとき、富士通情報区分は、" "\r" " 0、11、21、24、26、27、31、41、90 のいずれかでなければなりません"},
    {78, "単価区分=2 のとき、富士通情報区分は、" "\r" " 22、23、26、29 のいずれかでなければなりません"},
    {79, "単価区分=3 のとき、富士通情報区分は、" "\r" " 0、12、24、26、31、41、90 のいずれかでなければなりません"},
    {80, "単価区分=1 のとき、テン情報区分は、" "\r" " 11、20、21、24、25、26 のいずれかでなければなりません"},
    {81, "単価区分=2 のとき、テン情報区分は、" "\r" " 22 でなければなりません"},
    {82, "単価区分=3 のとき、テン情報区分は、" "\r" " 12、24、26 のいずれかでなければなりません"},
    {83, "単価区分=1 のとき、アクセス情報区分は、" "\r" " 21201、21202、21203 のいずれかでなければなりません"},
    {84, "単価区分=1 のとき、アクセス情報区分は、" "\r" " 22101 でなければなりません"},
    {85, "単価区分=3 のとき、アクセス情報区分は、" "\r" " 21201、21202、21203 のいずれかでなければなりません"},
    {86, "取引先符号区分に誤りがあります"},
    {87, "オーダ区分に誤りがあります"},
    {88, "納期を設定したい行を選択してください"},
    {89, "出荷日を設定したい行を選択してください"},
    {90, "バックアップファイルではありません"},
    {91, "すべてのデータを削除します" "\r" "削除してもよろしいですか"},
    {92, "選択された行のデータを削除します" "\r" "削除してもよろしいですか"},
    {93, "金額の計算に得意先マスタの端数処理区分を必要とします" "\r" "得意先を確認してください"},
    {94, "VANｺｰﾄﾞが既に登録されています"},
    {95, "処理を中断しました"},
    {96, "出荷を取り消しました"},
    {97, "変更後の得意先ｺｰﾄﾞが得意先ﾏｽﾀに存在します。更新しますか？"},
    {98, "同一注文の、入力された回答数合計が、注残数を超えています"},
    {99, "出荷数量が注文数量を超えています"},
    {100, "請求先区分が存在しません"},
    {101, "出荷数が受注数を超えてます"},
    {102, "商品変換マスタに､データが存在しません"},
    {103, "受注数量と取消数量が一致しません"},
    {104, "受注残と打切数量が一致しません"},
    {105, "取消済み"},
    {106, "復元してもよろしいですか"},
    {107, "復元しました"},
    {108, "復元されませんでした"},
    {109, "既に復元されています"},
    {110, "変更されていますがよろしいですか"},
    {111, "見積データをCSVファイルに出力しました"},
    {112, "履歴データをCSVファイルに出力しました"},
    {113, "登録してもよろしいですか"},
    {114, "取消してもよろしいですか"},
    {115, "新規依頼に対し、依頼№が重複しています" "\r" "確定してもよろしいですか"},
    {116, "変更依頼に対する見積明細が存在しません" "\r" "新規に作成してもよろしいですか"},
    {117, "新規通知に対する見積明細が採否通知済です" "\r" "確定してもよろしいですか"},
    {118, "変更通知に対する見積明細が採否未通知です" "\r" "確定してもよろしいですか"},
    {119, "元になる見積情報が存在しません"},
    {120, "未登録のデータなので、取消できません"},
    {121, "今表示されている得意先は、見積情報に存在しているため、削除できません"},
    {122, "削除する得意先ｺｰﾄﾞを選んでください"},
    {200, "通常データです"},
    {201, "親注文と通貨コードが違います"},
    {202, "この注文は出荷されています"},
    {203, "受注数量と取消数量が一致しません"},
    {204, "この注文は出荷されていません"},
    {205, "受注残数量と打切数量が一致しません"},
    {206, "すでに打切られた注文です"},
    {207, "完納した注文は変更できません"},
    {208, "変更注文数が出荷数量を下回っています"},
    {209, "受注残数量と変更数量が一致しません"},
    {210, "変更注文の納入指示数合計が変更注文数を超えています"},
    {211, "変更注文確定処理に未確定のデータが存在します"},
    {212, "納入指示情報を適用する受注データが存在しません"},
    {213, "納品キー番号が重複しています"},
    {214, "納入指示数量と注残数量が一致しません"},
    {215, "変更（取消し･打ち切り）を適用する受注データが存在しません"},
    {216, "この注文は出荷指示中です"},
    {217, "出荷済みの明細は変更できません"},
    {218, "必須項目(注文番号)が空白です"},
    {219, "必須項目(納品キー番号)が空白です"},
    {220, "納品キー番号が重複しています。"},
    {221, "先に取り込まれた同一注文番号のデータが存在します。"},
    {301, "返品取消対象確定済み"},
    {302, "返品対称出荷データなし"},
    {303, "商品マスタ登録なし"},
    {304, "商品ちがい"},
    {305, "通貨ちがい"},
    {306, "過剰返品"},
    {307, "返品取消対象なし"},
    {308, "返品取消元代納済み"},
    {309, "出荷指示データなし"},
    {310, "確定数量オーバー"},
    {400, "取消・変更"},
    {401, "得意先なし"},
    {402, "出荷情報なし"},
    {403, "商品コードちがい"},
    {404, "数量ちがい"},
    {405, "不良・不足ちがい"},
    {406, "通貨ちがい"},
    {407, "単価ちがい"},
    {408, "金額ちがい"},
    {409, "リザーブ"},
    {410, "変更対象取消検収なし"},
    {411, "取消対象検収なし"},
    {412, "符号ちがい"},
    {413, "赤検収"},
    {414, "取消数量ちがい"},
    {415, "不良代納処理済み"},
    {416, "返品検収"},
    {417, "返品検収対象未検収"},
    {418, "赤検収対象なし"},
    {419, "買掛照合対象検収なし"},
    {420, "値差データ"},
    {421, "納品キー№不整合"},
    {423, "商品コードちがい"},
    {424, "数量ちがい"},
    {426, "通貨ちがい"},
    {427, "単価ちがい"},
    {428, "金額ちがい"},
    {430, "請求支払オプション無し"},
    {431, "ファイル出力ができません。出力フォルダの設定、属性を確認してください。"},
    {432, "課税区分不一致"},
};

// Evaluated at compile time, so a duplicate or out-of-order number, such as inserting 123 after
// 200, stops the build instead of making lookups miss.
constexpr bool catalogueSorted()
{
    for (std::size_t i = 1; i < std::size(kCatalogue); ++i)
        if (kCatalogue[i - 1].number >= kCatalogue[i].number)
            return false;
    return true;
}
static_assert(catalogueSorted(), "GetMsgText searches the catalogue by binary search");

// Box settings for one message number; defaultButton is the button position handed to MsgBox, 1 or
// 2 here.
struct MsgStyle {
    MsgButtons buttons;
    MsgIcon icon;
    int defaultButton;
    const char* title;
};

// Linear scan of a short literal list, enough for the handful of numbers per style.
bool isOneOf(int n, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), n) != list.end();
}

// Checks run in order and the first match wins. For example, 20 gives Yes/No with the second
// button (No) as default, and 113 gives Yes/No with Yes as default. Numbers from 1 to 122 that
// appear in no list fall through to OK with the exclamation icon and default 1. Numbers 200 and
// above take the first branch.
MsgStyle styleFor(int n)
{
    static constexpr char kNotice[] = "注意";
    static constexpr char kInfo[] = "情報";
    // Outside the screens' range every box is a plain notice; its default
    // button is the second even though the box has only OK.
    if (n < 1 || n > 122)
        return {MsgButtons::OK, MsgIcon::Exclamation, 2, kNotice};
    if (isOneOf(n, {14, 16, 18, 40, 42, 55, 56, 57, 67, 88, 89, 93, 96, 107, 111, 112}))
        return {MsgButtons::OK, MsgIcon::Information, 1, kInfo};
    if (isOneOf(n, {20, 66, 91, 92, 106, 110, 114, 115, 116, 117, 118}))
        return {MsgButtons::YesNo, MsgIcon::Information, 2, kInfo};
    if (isOneOf(n, {38, 48}))
        return {MsgButtons::YesNoCancel, MsgIcon::Information, 2, kInfo};
    if (n == 70)
        return {MsgButtons::OKCancel, MsgIcon::Information, 2, kInfo};
    if (n == 97)
        return {MsgButtons::YesNo, MsgIcon::Information, 2, "確認"};
    if (n == 113)
        return {MsgButtons::YesNo, MsgIcon::Information, 1, kInfo};
    return {MsgButtons::OK, MsgIcon::Exclamation, 1, kNotice};
}

// A function-local static, so the whole process shares one record, created on first use.
RuntimeError& currentError()
{
    static RuntimeError e;
    return e;
}

} // namespace

// lower_bound yields the first row whose number is not below the one asked for. For 123 that is
// row 200 and for 0 it is row 1, so the number check below turns both into an empty string.
std::string GetMsgText(int number)
{
    const auto it = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), number,
                                     [](const CatalogueEntry& e, int n) { return e.number < n; });
    if (it == std::end(kCatalogue) || it->number != number)
        return {};
    return it->text;
}

int ShowMsg(int number, const std::string& extra)
{
    const std::string catalogueText = GetMsgText(number);
    // The extra text is trimmed, but the catalogue text is joined untrimmed. The trim test only
    // decides whether it is present at all.
    std::string text = TrimAsciiBlanks(extra);
    // With number 14 and extra " A ", the text becomes "登録されました\rA". An empty extra still leaves
    // the trailing "\r".
    if (!TrimAsciiBlanks(catalogueText).empty())
        text = catalogueText + "\r" + text;
    const MsgStyle style = styleFor(number);
    // The MsgBox result is passed back unchanged as an int, so the caller compares it against the
    // classic result codes.
    return static_cast<int>(
        MsgBox(text, style.buttons, style.icon, style.title, style.defaultButton, false));
}

// Any number without a case here, including 0, gives an empty description.
std::string RuntimeErrorText(int number)
{
    switch (number) {
    case kErrInvalidCall: return "呼び出しまたは引数が正しくありません。";
    case kErrUserInterrupt: return "ユーザーによる割り込みが発生しました。";
    case kErrFileNotFound: return "ファイルが見つかりません。";
    case kErrDeviceIO: return "入出力エラーが発生しました。";
    case kErrDiskFull: return "ディスクの空き容量が足りません。";
    case kErrPermissionDenied: return "アクセスが許可されていません。";
    case kErrPathFileAccess: return "パスまたはファイルにアクセスできません。";
    case kErrPathNotFound: return "パスが見つかりません。";
    case kErrInvalidUseOfNull: return "Null の使い方が不正です。";
    default: return {};
    }
}

void SetRuntimeError(int number, const std::string& description)
{
    // An unknown number with an empty description ends up with an empty description too.
    currentError() = {number, description.empty() ? RuntimeErrorText(number) : description};
}

namespace {

// Any errno not listed below maps to kErrInvalidCall.
int numberOfErrno(int err, const std::string& path)
{
    int number = kErrInvalidCall;
    switch (err) {
    case ENOENT: {
        number = kErrFileNotFound;
        if (!path.empty()) {
            // A bare name such as "data.csv" has an empty parent, so it stays file-not-found (53).
            // For "/no/such/file" with /no/such missing, the result is path-not-found (76).
            const auto parent = std::filesystem::path(path).parent_path();
            std::error_code ec;
            // The error_code overload never throws. If the check itself fails, is_directory
            // returns false, so the result is also path-not-found.
            if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
                number = kErrPathNotFound;
        }
        break;
    }
    case ENOTDIR: number = kErrPathNotFound; break;
    case EACCES:
    case EPERM:
    case EROFS: number = kErrPermissionDenied; break;
    case ENOSPC:
    case EDQUOT: number = kErrDiskFull; break;
    case EIO: number = kErrDeviceIO; break;
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP: number = kErrPathFileAccess; break;
    default: break;
    }
    return number;
}

} // namespace

// No description is passed, so the standard text of the mapped number is used.
void SetRuntimeErrorFromErrno(int err, const std::string& path) { SetRuntimeError(numberOfErrno(err, path)); }

// Runs the same mapping as SetRuntimeErrorFromErrno but leaves the current record untouched.
std::string ErrnoText(int err, const std::string& path) { return RuntimeErrorText(numberOfErrno(err, path)); }

const RuntimeError& CurrentRuntimeError() { return currentError(); }

// Resets the record to number 0 with an empty description, the "no error" state.
void ClearRuntimeError() { currentError() = {}; }

void ShowErrMsg(const std::string& title, const std::string& detail)
{
    const RuntimeError& e = currentError();
    // Lines here are split by "\r\n", not the bare "\r" that ShowMsg uses. Number 53 with detail
    // "x" reads "ｴﾗｰｺｰﾄﾞ：53", then "ｴﾗｰ内容：ファイルが見つかりません。", then "x".
    const std::string text = "ｴﾗｰｺｰﾄﾞ：" + std::to_string(e.number) + "\r\n" + "ｴﾗｰ内容：" +
                             e.description + "\r\n" + detail;
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, title, 1, true);
}
