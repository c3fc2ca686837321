/*
 * Reads single rows through the recordset layer. Record builders share a failure flag, so reading
 * from a missing row or column reports once per build and then yields Null. BuildRow::read wraps
 * ReadOneRow. text and number both go through value, which is where a build's failure is raised.
 * The numeric helpers convert Variants with range checks.
 */
#include "bDbRow.h"

#include "bValue.h"

#include <cmath>

OneRow ReadOneRow(const std::string& sql, MissingRow missing, const std::string& table)
{
    OneRow one;
    RecordsetPtr rs = DBOpenRecordset(sql, true);
    if (!rs) {
        one.read = RowRead::Failed;
        return one;
    }
    if (!RsEOF(rs)) {
        one.read = RowRead::Found;
        one.row.emplace(std::move(*rs));
    } else if (missing == MissingRow::Report) {
        ReportMissingRow(table);
    }
    // A failed close overrides Found, but the row already moved into `one` is kept.
    if (!RsClose(rs))
        one.read = RowRead::Failed;
    return one;
}

bool BuildRow::read(const std::string& sql, MissingRow missing)
{
    // Once the build has failed, a missing row is read quietly, so the build shows no second box.
    row_ = ReadOneRow(sql, state_.failed ? MissingRow::Quiet : missing, table_);
    // A failed close after the row was read still leaves the row to read;
    // the builder decides what a failed close means (close()).
    closeFailed_ = row_.failed();
    // A close that failed after a row was read still counts as opened, so value can read that row.
    opened_ = !row_.failed() || row_.row.has_value();
    if (!opened_ || (missing == MissingRow::Report && row_.read == RowRead::Missing)) {
        state_.failed = true;
        return false;
    }
    return true;
}

bool BuildRow::open(const std::string& sql)
{
    return read(sql, MissingRow::Quiet);
}

bool BuildRow::openRequired(const std::string& sql)
{
    return read(sql, MissingRow::Report);
}

bool BuildRow::hasRow() const
{
    return row_.row.has_value();
}

Variant BuildRow::value(const std::string& column)
{
    if (state_.failed)
        return {};
    if (!hasRow()) {
        state_.failed = true;
        if (opened_)   // an unopened query has had its box already
            ReportMissingRow(table_);
        return {};
    }
    if (!row_.row->HasField(column)) {
        state_.failed = true;
        ReportMissingColumn(table_, column);
        return {};
    }
    return row_.row->Field(column);
}

std::string BuildRow::text(const std::string& column)
{
    return VariantText(value(column));
}

double BuildRow::number(const std::string& column)
{
    return value(column).toDouble();
}

std::string VariantText(const Variant& value)
{
    if (value.isDouble())
        return DecimalText(value.toDouble());
    return value.toString();
}

void ReportMissingRow(const std::string& table)
{
    DbClearErrors();
    DbAddError(DbErr::Misuse, "カレント行がありません (" + table + ")。");
    ShowDBError();
    DbClearErrors();
}

void ReportMissingColumn(const std::string& table, const std::string& column)
{
    DbClearErrors();
    DbAddError(DbErr::NotFound, "項目 '" + column + "' がありません (" + table + ")。");
    ShowDBError();
    DbClearErrors();
}

std::optional<double> VariantNumber(const Variant& value)
{
    if (value.isNumber())
        return value.toDouble();
    double d = 0;
    if (!value.isText() || !ParseNumberText(value.toString(), d))
        return std::nullopt;
    return d;
}

std::optional<std::int16_t> VariantInt16(const Variant& value)
{
    const std::optional<double> d = VariantNumber(value);
    if (!d)
        return std::nullopt;
    // nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2, and
    // 32767.6 gives 32768 and so nullopt.
    const double r = std::nearbyint(*d);
    // The negated test also rejects NaN, for which both comparisons are false.
    if (!(r >= -32768 && r <= 32767))
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::int16_t ToInt16Saturated(double value)
{
    // NaN is the only value unequal to itself.
    if (!(value == value))
        return 0;
    if (value >= 32767)
        return 32767;
    if (value <= -32768)
        return -32768;
    // The cast truncates toward zero: -3.9 gives -3.
    return static_cast<std::int16_t>(value);
}

std::string SqlNumber(double value)
{
    return DecimalText(value);
}

std::string SqlText(const std::string& value)
{
    std::string text = "'";
    text += SqlQuote(value);
    text += '\'';
    return text;
}
